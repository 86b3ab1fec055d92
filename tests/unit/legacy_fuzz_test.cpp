// The decoder fuzzers' seeds are what the test compressors make and decode
// (fuzz_regression_test.cpp replays them and the inputs the fuzzers found).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/support/legacy_fuzz_runs.h"
#include "tests/support/legacy_fuzz_seeds.h"

namespace fs = std::filesystem;

namespace {

const LegacyFuzzMethod METHODS[] = {LEGACY_FUZZ_SHRINK, LEGACY_FUZZ_REDUCE, LEGACY_FUZZ_IMPLODE};

std::map<std::string, std::string> files_in(const fs::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

const uint8_t* data_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// BREVADOK_WRITE_FUZZ_SEEDS=1 writes the seeds into the source tree first.
TEST(LegacyFuzz, SeedsAreWhatTheCompressorsMake) {
  const bool write = getenv("BREVADOK_WRITE_FUZZ_SEEDS") != nullptr;
  for (LegacyFuzzMethod method : METHODS) {
    const fs::path dir =
        fs::path(BREVADOK_SOURCE_DIR) / "fuzz" / "corpus" / legacy_fuzzer_name(method);
    std::map<std::string, std::string> expect;
    for (const LegacyFuzzSeed& s : legacy_fuzz_seeds(method)) {
      EXPECT_LE(s.bytes.size(), 8192u) << s.name << ": past the fuzzers' length limit";
      expect[s.name] = s.bytes;
    }
    if (write) {
      fs::remove_all(dir);
      fs::create_directories(dir);
      for (const auto& [name, bytes] : expect) std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    const std::map<std::string, std::string> found = files_in(dir);
    EXPECT_EQ(found.size(), expect.size()) << dir;
    for (const auto& [name, bytes] : expect) {
      auto it = found.find(name);
      ASSERT_NE(it, found.end()) << dir / name
                                 << " missing (BREVADOK_WRITE_FUZZ_SEEDS=1 writes it)";
      EXPECT_TRUE(it->second == bytes) << dir / name << " is not what the compressors make";
    }
  }
}

// Each seed is a whole stream that decodes, so that the fuzzers start from
// every part of each decoder.
TEST(LegacyFuzz, SeedsDecodeAndRunClean) {
  for (LegacyFuzzMethod method : METHODS) {
    for (const LegacyFuzzSeed& s : legacy_fuzz_seeds(method)) {
      EXPECT_EQ(fuzz_legacy_result(method, data_of(s.bytes), s.bytes.size()), 0) << s.name;
      EXPECT_EQ(fuzz_legacy_run(method, data_of(s.bytes), s.bytes.size()), "") << s.name;
    }
  }
}

// A stream that ends before the size it is given, or an input too short
// for its header, is an outcome, not a fault.
TEST(LegacyFuzz, StreamsEndingEarlyRunClean) {
  for (LegacyFuzzMethod method : METHODS) {
    const LegacyFuzzSeed s = legacy_fuzz_seeds(method).front();
    std::string longer = s.bytes;
    longer[1] = char(0xFF);
    longer[2] = char(0xFF);
    EXPECT_EQ(fuzz_legacy_run(method, data_of(longer), longer.size()), "") << s.name;
    EXPECT_EQ(fuzz_legacy_run(method, data_of(s.bytes), 2), "") << s.name;
  }
}

}  // namespace
