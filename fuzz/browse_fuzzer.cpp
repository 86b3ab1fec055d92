// A whole browsing run: a collection and a key sequence from the input,
// through the real key loop on the script host.
#include <cstdio>
#include <cstdlib>

#include "tests/support/fuzz_runs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = fuzz_browse_run(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "browse_fuzzer: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
