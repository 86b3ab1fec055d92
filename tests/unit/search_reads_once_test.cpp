// The search and --grep open each file once and read each of its bytes at
// most once: the read-ahead's bytes serve the pre-filter, the second look
// and the lines loaded, for every kind of file, in both reading rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/grep_differential.h"
#include "tests/support/search_differential.h"

namespace {

std::string repeat(int count, const std::string& line) {
  std::string out;
  for (int i = 0; i < count; ++i) out += line;
  return out;
}

struct Collection {
  std::vector<std::string> lines;
  std::vector<DiffFile> files;
  unsigned long bytes = 0;  // of the files the Files lines name
  unsigned long named = 0;  // Files lines whose file is there
};

// One file of each kind the reading rules know, the rare word only in the
// last one; a missing file and a file named twice.
Collection every_kind() {
  const std::string common = "\tint common = 1;\r\n";
  const std::vector<DiffFile> files = {
      {"CLEAN.C", repeat(40, "int x;\n") + "common\n"},
      {"CRLF.C", repeat(30, "\tx = y;\r\n") + common},
      {"EOF.C", repeat(20, common) + "\x1A"},  // a DOS editor's end
      {"EOFMID.C", "one\r\n\x1A" + repeat(20, "rare\r\n")},
      {"LONG.C", std::string(400, 'a') + " common\r\n" + common},
      {"CR.C", "com\rmon\r" + repeat(10, "a\rb\n")},
      {"NUL.C", std::string("a\0b common\n", 11)},
      {"EMPTY.C", ""},
      {"BIG.C", repeat(9000, "\tx = y + z;\r\n") + common},                // past the 64 KiB buffer
      {"HUGE.C", repeat(9000, std::string(30, 'h') + "\r") + common},      // lone CRs: one line
      {"WIDE.C", repeat(12000, std::string(290, 'w') + "\r\n") + common},  // past 4095 pieces
      {"LAST.C", repeat(10, common) + "rare\r\n"},
  };
  Collection c;
  for (const DiffFile& f : files) {
    c.lines.push_back("* " + f.name + "  a file");
    c.bytes += f.bytes.size();
    ++c.named;
  }
  c.lines.insert(c.lines.begin() + 3, "* GONE.C  missing");
  c.lines.insert(c.lines.begin() + 5, "* CLEAN.C  again");
  c.bytes += files[0].bytes.size();
  ++c.named;
  c.files = files;
  return c;
}

TEST(SearchReadsOnce, GrepOpensEachFileOnce) {
  const Collection c = every_kind();
  const std::vector<GrepDiffQuery> queries = {{"rare"}, {"common"}, {"absent"}, {"COMMON", true}};
  for (const bool whole : {false, true}) {
    for (int threads : {0, 1, 3}) {
      unsigned long opens = 0, bytes = 0;
      long found = 0;
      ASSERT_EQ(
          grep_differential(c.lines, c.files, queries, threads, &found, whole, &opens, &bytes), "")
          << threads << (whole ? ", files read whole" : "");
      EXPECT_GT(found, 50);
      EXPECT_EQ(opens, c.named * queries.size()) << threads << (whole ? ", whole" : "");
      EXPECT_LE(bytes, c.bytes * queries.size()) << threads << (whole ? ", whole" : "");
    }
  }
}

TEST(SearchReadsOnce, SearchOpensEachFileOnce) {
  const Collection c = every_kind();
  DiffSearch rare, absent;
  rare.text = "rare";
  absent.text = "absent";
  for (const bool whole : {false, true}) {
    for (int threads : {0, 1, 3}) {
      // The one match is in the last file, whose bytes the viewer gets.
      DiffStats stats;
      ASSERT_EQ(search_differential(c.lines, c.files, {rare}, threads, &stats, whole), "");
      EXPECT_EQ(stats.matches, 1);
      EXPECT_EQ(stats.fast_opens, c.named) << threads << (whole ? ", whole" : "");
      EXPECT_LE(stats.fast_bytes, c.bytes) << threads << (whole ? ", whole" : "");
      // Without a match the viewer ends with the last file, read again for it.
      stats = DiffStats{};
      ASSERT_EQ(search_differential(c.lines, c.files, {absent}, threads, &stats, whole), "");
      EXPECT_EQ(stats.fast_opens, c.named + 1) << threads << (whole ? ", whole" : "");
    }
  }
}

}  // namespace
