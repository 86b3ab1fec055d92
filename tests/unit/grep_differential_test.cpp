// --grep's engine against the interactive search run to the end (F, then N
// until nothing more is found) on generated collections: the same files and
// lines, in the same order.
#include "tests/support/grep_differential.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/diff_generator.h"

namespace {

TEST(GrepDifferential, ReadingRulesAndOverlaps) {
  std::string long_file;
  for (int i = 0; i < 4200; ++i) long_file += i % 1000 == 7 ? "aa needle\n" : "aa\n";
  const std::vector<std::string> lines = {"* A.C    first",  "* MISSING.C gone", "   Works here.",
                                          "* B.C    second", "* A.C    again",   "* LONG.C  long"};
  const std::vector<DiffFile> files = {
      {"A.C", "aaaa\nneedle needles\r\nx\rneedle\n\x1A needle\n"},
      {"B.C", std::string(300, 'b') + "needle\n" + std::string(254, 'c') + "aa\n"},
      {" Works", "aa needle\n"},
      {"LONG.C", long_file},
  };
  const std::vector<GrepDiffQuery> queries = {
      {"aa"},
      {"needle"},
      {"needle", false, true},
      {"NEEDLE", true},
      {"File trunc"},
      {"*** File", true, true},
      {"b"},
      {"cc"},
      {"absent"},
  };
  for (const bool whole : {false, true}) {
    for (int threads : {0, 1, 3}) {
      long found = 0;
      EXPECT_EQ(grep_differential(lines, files, queries, threads, &found, whole), "")
          << threads << (whole ? ", files read whole" : "");
      EXPECT_GT(found, 20);
    }
  }
}

TEST(GrepDifferential, GeneratedCollections) {
  long total = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Generator g(seed);
    std::vector<std::string> lines;
    std::vector<DiffFile> files;
    const unsigned count = 1 + g.pick(12);
    for (unsigned i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(i) + ".C";
      switch (g.pick(8)) {
        case 0: lines.push_back("* M" + std::to_string(i) + ".C  missing"); break;
        case 1: lines.push_back("   Works in place."); break;
        case 2: lines.push_back("+ f" + std::to_string(i) + ".c   lower case"); break;
        case 3: lines.push_back("* F" + std::to_string(g.pick(count)) + ".C  again"); break;
        default: lines.push_back("* " + name + "  a file"); break;
      }
      files.push_back({name, g.content()});
    }
    if (g.pick(2)) files.push_back({" Works", g.content()});
    std::vector<GrepDiffQuery> queries;
    for (unsigned q = 0, n = 1 + g.pick(3); q < n; ++q) {
      GrepDiffQuery d;
      const DiffFile& from = files[g.pick(unsigned(files.size()))];
      if (g.pick(3) != 0 && !from.bytes.empty()) {
        d.text = from.bytes.substr(g.pick(unsigned(from.bytes.size())), 1 + g.pick(5));
        d.text = d.text.substr(0, d.text.find('\0'));
        if (g.pick(2)) std::erase(d.text, '\r');
      } else {
        d.text = g.word();
      }
      if (d.text.empty()) d.text = "a";
      d.ignore_case = g.pick(2);
      d.whole_word = g.pick(3) == 0;
      queries.push_back(d);
    }
    long found = 0;
    const int threads = int(g.pick(4));
    const bool whole = g.pick(2) == 0;
    ASSERT_EQ(grep_differential(lines, files, queries, threads, &found, whole), "")
        << "seed " << seed << ", threads " << threads << (whole ? ", files read whole" : "");
    total += found;
  }
  // The generated queries do find lines, many of them.
  EXPECT_GT(total, 3000);
}

// --grep -E against F and N run to the end with --regex, the plain search
// matching with a second engine: patterns with a literal every match holds
// (the pre-filter passes over files without it) and without.
TEST(GrepDifferential, PatternsOnGeneratedCollections) {
  static const char* const patterns[] = {
      "^int",     "(Foo|foo)[ _.]", "a+b?",    "[A-Z]+", "x1$",       "File[^\n]*trunc",
      "\xC4\xE4", "print\\(y\\)",   "zq|aa",   "^$",     "b*",        "[^a-z ]+",
      "(ab)+c?",  "F[o0]+",         "[0-9]|_", "t *$",   "a_b|print", "trunc[a-z]+ed",
  };
  long total = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    Generator g(seed * 613);
    std::vector<std::string> lines;
    std::vector<DiffFile> files;
    const unsigned count = 1 + g.pick(12);
    for (unsigned i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(i) + ".C";
      lines.push_back(g.pick(6) == 0 ? "* M" + std::to_string(i) + ".C  missing"
                                     : "* " + name + "  a file");
      files.push_back({name, g.content()});
    }
    std::vector<GrepDiffQuery> queries;
    for (unsigned q = 0, n = 1 + g.pick(3); q < n; ++q) {
      GrepDiffQuery d;
      d.text = patterns[g.pick(std::size(patterns))];
      d.ignore_case = g.pick(2);
      d.whole_word = g.pick(3) == 0;
      d.regex = true;
      queries.push_back(d);
    }
    long found = 0;
    const int threads = int(g.pick(4));
    const bool whole = g.pick(2) == 0;
    ASSERT_EQ(grep_differential(lines, files, queries, threads, &found, whole), "")
        << "seed " << seed << ", threads " << threads << (whole ? ", files read whole" : "");
    total += found;
  }
  EXPECT_GT(total, 3000);
}

}  // namespace
