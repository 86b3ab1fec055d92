// A browsing run over a ZIP archive made from the input (or the input as the
// archive itself), through the real key loop on the script host.
#include <cstdio>
#include <cstdlib>

#include "tests/support/fuzz_runs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = fuzz_archive_run(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "archive_fuzzer: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
