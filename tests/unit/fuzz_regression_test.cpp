// Replays the seed corpora and every input the fuzzers found (kept in
// fuzz/regressions/<fuzzer>/) through the same runs the fuzzers make.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "index/window_table.h"
#include "tests/support/fuzz_runs.h"
#include "tests/support/index_fixture.h"
#include "tests/support/legacy_fuzz_runs.h"
#include "tests/support/table_invariants.h"

namespace fs = std::filesystem;

namespace {

fs::path folder(const char* kind, const char* fuzzer) {
  return fs::path(BREVADOK_SOURCE_DIR) / "fuzz" / kind / fuzzer;
}

std::vector<fs::path> inputs(const char* kind, const char* fuzzer) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(kind, fuzzer), ec)) {
    if (entry.is_regular_file()) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const uint8_t* data_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Each fuzzer and the run it makes of one input.
struct Replay {
  const char* fuzzer;
  std::string (*run)(const uint8_t* data, size_t size);
};

const Replay REPLAYS[] = {
    {"index_loader_fuzzer", fuzz_index_run},
    {"browse_fuzzer", [](const uint8_t* d, size_t n) { return fuzz_browse_run(d, n); }},
    {"archive_fuzzer", [](const uint8_t* d, size_t n) { return fuzz_archive_run(d, n); }},
    {"search_fuzzer", [](const uint8_t* d, size_t n) { return fuzz_search_run(d, n); }},
    {"shrink_fuzzer",
     [](const uint8_t* d, size_t n) { return fuzz_legacy_run(LEGACY_FUZZ_SHRINK, d, n); }},
    {"reduce_fuzzer",
     [](const uint8_t* d, size_t n) { return fuzz_legacy_run(LEGACY_FUZZ_REDUCE, d, n); }},
    {"implode_fuzzer",
     [](const uint8_t* d, size_t n) { return fuzz_legacy_run(LEGACY_FUZZ_IMPLODE, d, n); }},
};

}  // namespace

// Every fuzzer (each fuzz/<name>.cpp) replays the inputs it found and its
// seeds here; one without a folder of either is an error, not left out.
TEST(FuzzRegression, EveryFuzzerHasAReplay) {
  std::set<std::string> fuzzers;
  for (const auto& entry : fs::directory_iterator(fs::path(BREVADOK_SOURCE_DIR) / "fuzz")) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() == ".cpp" && name.ends_with("_fuzzer")) fuzzers.insert(name);
  }
  std::set<std::string> replayed;
  for (const Replay& r : REPLAYS) replayed.insert(r.fuzzer);
  EXPECT_EQ(fuzzers, replayed);
}

TEST(FuzzRegression, FoundInputsAndSeedsRunClean) {
  for (const Replay& r : REPLAYS) {
    for (const char* kind : {"corpus", "regressions"}) {
      const fs::path dir = folder(kind, r.fuzzer);
      const std::vector<fs::path> found = inputs(kind, r.fuzzer);
      EXPECT_FALSE(found.empty()) << dir << ": missing or empty; every fuzzer keeps its " << kind
                                  << " there";
      for (const fs::path& path : found) {
        const std::string bytes = bytes_of(path);
        EXPECT_EQ(r.run(data_of(bytes), bytes.size()), "") << path;
      }
    }
  }
}

// The seeds are there to lead the fuzzer into every part of the program; a
// seed that no longer loads or never reaches the key loop has gone stale.
TEST(FuzzRegression, BrowseSeedsRunTheKeyLoop) {
  const auto seeds = inputs("corpus", "browse_fuzzer");
  ASSERT_FALSE(seeds.empty());
  int matches = 0;
  for (const fs::path& path : seeds) {
    const std::string bytes = bytes_of(path);
    BrowseStats stats;
    EXPECT_EQ(fuzz_browse_run(data_of(bytes), bytes.size(), &stats), "") << path;
    EXPECT_TRUE(stats.loaded) << path;
    EXPECT_GT(stats.checks, 3) << path;
    matches += stats.matches;
  }
  EXPECT_GT(matches, 3);
}

// The archive seeds must still reach the key loop and find matches.
TEST(FuzzRegression, ArchiveSeedsRunTheKeyLoop) {
  const auto seeds = inputs("corpus", "archive_fuzzer");
  ASSERT_FALSE(seeds.empty());
  int matches = 0;
  for (const fs::path& path : seeds) {
    const std::string bytes = bytes_of(path);
    BrowseStats stats;
    EXPECT_EQ(fuzz_archive_run(data_of(bytes), bytes.size(), &stats), "") << path;
    EXPECT_TRUE(stats.loaded) << path;
    EXPECT_GT(stats.checks, 3) << path;
    matches += stats.matches;
  }
  EXPECT_GT(matches, 3);
}

class TableChecks : public TempDirTest {};

// The checks the fuzzers rely on must see a fault when there is one.
TEST_F(TableChecks, SeeFaultsInTheTable) {
  LoadResult r = load_index_text(
      index_with_body("/*\n One\n/*\n/=\n G1\n/=\n* A.C\n   about A\n* B.C\n/=\n G2\n/=\n* C.C\n"
                      "/*\n Two\n/*\n/=\n G3\n/=\n* D.C\n"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(check_loaded_table(), "");
  reset_ranges();
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(check_browsing_table(), "");

  Window& files = window_table[WIN_FILES];
  files.owner[1] = -1;
  files.owner[2] = 0;
  EXPECT_NE(check_loaded_table(), "");
  files.owner[1] = 0;
  files.owner[2] = -1;

  Window& groups = window_table[WIN_GROUPS];
  groups.cursor = groups.range_end;
  EXPECT_NE(check_browsing_table(), "");
  groups.cursor = 1;
  EXPECT_NE(check_browsing_table(), "") << "Files no longer follows the Groups selection";
  sync_children(WIN_SECTIONS);
  groups.cursor = 1;
  sync_children(WIN_GROUPS);
  EXPECT_EQ(check_browsing_table(), "");
  files.hoffset = 300;
  EXPECT_NE(check_browsing_table(), "");
  files.hoffset = 0;
}
