// The index loader on arbitrary bytes.
#include <cstdio>
#include <cstdlib>

#include "tests/support/fuzz_runs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The loader's messages are an expected outcome, not output to read.
  if (freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = fuzz_index_run(data, size);
  if (!fault.empty()) {
    fprintf(stderr, "index_loader_fuzzer: %s\n", fault.c_str());
    abort();
  }
  return 0;
}
