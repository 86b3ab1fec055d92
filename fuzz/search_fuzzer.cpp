// The fast search against the plain one on a collection and a chain of
// searches taken from the input (tests/support/fuzz_runs.h).
#include <cstdio>
#include <cstdlib>

#include "tests/support/fuzz_runs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = fuzz_search_run(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "search_fuzzer: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
