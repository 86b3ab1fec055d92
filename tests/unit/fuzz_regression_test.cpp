// Replays the seed corpora and every input the fuzzers found (kept in
// fuzz/regressions/<fuzzer>/) through the same runs the fuzzers make.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "index/window_table.h"
#include "tests/support/fuzz_runs.h"
#include "tests/support/index_fixture.h"
#include "tests/support/table_invariants.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs(const char* kind, const char* fuzzer) {
  std::vector<fs::path> found;
  const fs::path dir = fs::path(BREVADOK_SOURCE_DIR) / "fuzz" / kind / fuzzer;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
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

}  // namespace

TEST(FuzzRegression, IndexLoaderInputs) {
  for (const char* kind : {"corpus", "regressions"}) {
    for (const fs::path& path : inputs(kind, "index_loader_fuzzer")) {
      const std::string bytes = bytes_of(path);
      EXPECT_EQ(fuzz_index_run(data_of(bytes), bytes.size()), "") << path;
    }
  }
}

TEST(FuzzRegression, BrowseInputs) {
  for (const fs::path& path : inputs("regressions", "browse_fuzzer")) {
    const std::string bytes = bytes_of(path);
    EXPECT_EQ(fuzz_browse_run(data_of(bytes), bytes.size()), "") << path;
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

// The archive seeds and what the archive fuzzer found; the seeds must still
// reach the key loop and find matches.
TEST(FuzzRegression, ArchiveInputs) {
  for (const fs::path& path : inputs("regressions", "archive_fuzzer")) {
    const std::string bytes = bytes_of(path);
    EXPECT_EQ(fuzz_archive_run(data_of(bytes), bytes.size()), "") << path;
  }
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
