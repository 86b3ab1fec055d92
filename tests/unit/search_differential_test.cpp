// The fast search (pre-filter, read-ahead, polls by time) against the plain
// search on generated collections: the same state after every search.
#include "tests/support/search_differential.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/diff_generator.h"

namespace {

std::string many_lines(int count, const std::string& line, const std::string& end = "\n") {
  std::string out;
  for (int i = 0; i < count; ++i) out += line + end;
  return out;
}

DiffSearch find(const std::string& text, bool ignore_case = false, bool whole_word = false) {
  DiffSearch d;
  d.text = text;
  d.ignore_case = ignore_case;
  d.whole_word = whole_word;
  return d;
}

DiffSearch next(int esc_hold = -1) {
  DiffSearch d;
  d.start = DiffSearch::NEXT;
  d.esc_hold = esc_hold;
  return d;
}

DiffSearch prev(int esc_hold = -1) {
  DiffSearch d;
  d.start = DiffSearch::PREV;
  d.esc_hold = esc_hold;
  return d;
}

// Each reading rule the pre-filter must respect, on its own: whether the
// first search finds the text, and the same end states as the plain search
// through a chain of N to the end and past it.
TEST(SearchDifferential, ReadingRules) {
  const std::string long_line = std::string(250, 'a') + "needle" + std::string(30, 'b');
  const struct {
    const char* what;
    std::string bytes;
    std::string text;
    bool ignore_case, whole_word, found;
  } cases[] = {
      {"a lone CR joins its neighbours", "ne\redle x\n", "needle", false, false, true},
      {"a lone CR in the vector scan", "x ne\redle, and then some forty more bytes of text\n",
       "needle", false, true, true},
      {"CR LF lines", "one\r\nneedle\r\n", "needle", false, true, true},
      {"CR only: one line", "a\rb\rneedle\r", "ab", false, false, true},
      {"after Ctrl-Z nothing", "a\n\x1Aneedle\n", "needle", false, false, false},
      {"a NUL ends the text", std::string("a\0needle\n", 9), "needle", false, false, false},
      {"a long line in pieces", long_line + "\n", "needle", false, false, false},
      {"the second piece", std::string(255, 'x') + "needle\n", "needle", false, true, true},
      {"line 4095 kept", many_lines(4094, "aa") + "needle\n", "needle", false, false, true},
      {"line 4096 cut", many_lines(4095, "aa") + "needle\n", "needle", false, false, false},
      {"CR LF, line 4096 cut", many_lines(4095, "aa", "\r\n") + "needle\r\n", "needle", false,
       false, false},
      {"the truncated marker", many_lines(4095, "aa"), "File trunc", false, false, true},
      {"the marker after a last line without its end", many_lines(4094, "aa") + "aa", "File trunc",
       false, false, true},
      {"no marker after 4094 lines", many_lines(4094, "aa"), "File trunc", false, false, false},
      {"the marker, folded", many_lines(5000, "aa"), "file TRUNCATED", true, true, true},
      {"whole word at a CR LF", "x needle\r\n", "needle", false, true, true},
      {"not a whole word", "needles\nneedle_\n_needle\n", "needle", false, true, false},
      {"folded", "NeEdLe\n", "nEeDlE", true, false, true},
      {"high bytes do not fold", "\xC4\xE4\n", "\xE4\xE4", true, false, false},
      {"a CR in the text", "ab\r\n", "b\r", false, false, false},
      {"a last line without its end", "x\nneedle", "needle", false, false, true},
      // Lines of 300 characters with lone CRs: the second look, which needs
      // only the bytes the 4095 kept lines can come from.
      {"long dirty lines, the text kept",
       std::string(300, 'd') + "\rneedle\n" +
           many_lines(5000, std::string(150, 'e') + "\r" + std::string(150, 'f')),
       "needle", false, false, true},
      {"long dirty lines, the text in the last kept lines",
       many_lines(2046, std::string(150, 'e') + "\r" + std::string(150, 'f')) + "needle\n",
       "needle", false, false, true},
      {"long dirty lines, the text past the kept ones",
       many_lines(5000, std::string(150, 'e') + "\r" + std::string(150, 'f')) + "needle\n",
       "needle", false, false, false},
  };
  // A file that is not clean, with the text across the end of the first
  // 64 KiB the second look reads.
  std::string across = std::string("x\0y\n", 4);
  while (across.size() < 65536 - 5) across += std::string(199, 'c') + "\n";
  across.resize(65536 - 5, 'c');
  across += " needle\n";
  const struct {
    const char* what;
    std::string bytes;
  } more[] = {{"the text across a read", across}};
  for (const auto& c : more) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = {"* A.C    first"};
    DiffStats stats;
    EXPECT_EQ(search_differential(lines, {{"A.C", c.bytes}}, {find("needle")}, 2, &stats), "");
    EXPECT_EQ(stats.matches, 1);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = {"* A.C    first", "* MISSING.C gone",
                                            "* B.C    second"};
    const std::vector<DiffFile> files = {{"A.C", c.bytes}, {"B.C", "nothing here\n"}};
    std::vector<DiffSearch> chain = {find(c.text, c.ignore_case, c.whole_word), next(), next(),
                                     next()};
    for (int threads : {0, 2}) {
      DiffStats stats;
      EXPECT_EQ(search_differential(lines, files, chain, threads, &stats), "");
      EXPECT_EQ(stats.matches > 0, c.found) << "threads " << threads;
    }
  }
}

// The same rules with files read whole: what the pieces, the NUL and the
// line limit kept from the search is found, the rest is as before.
TEST(SearchDifferential, WholeFilesReadingRules) {
  const std::string long_line = std::string(250, 'a') + "needle" + std::string(30, 'b');
  const struct {
    const char* what;
    std::string bytes;
    std::string text;
    bool whole_word, found;
  } cases[] = {
      {"a NUL is part of the line", std::string("a\0needle\n", 9), "needle", true, true},
      {"a NUL is no word character", std::string("a\0needle\0b\n", 11), "needle", true, true},
      {"across the old split", long_line + "\n", "needle", false, true},
      {"the old second piece is no word", std::string(255, 'x') + "needle\n", "needle", true,
       false},
      {"a line of 100000 characters", std::string(100000, 'q') + " needle\n", "needle", true, true},
      {"line 4096", many_lines(4095, "aa") + "needle\n", "needle", false, true},
      {"line 7011", many_lines(7010, "int x;") + "final_user_off\n", "final_user_off", true, true},
      {"CR LF, line 5000", many_lines(4999, "aa", "\r\n") + "needle\r\n", "needle", false, true},
      {"no truncated marker", many_lines(5000, "aa"), "File trunc", false, false},
      {"after Ctrl-Z nothing", "a\n\x1Aneedle\n", "needle", false, false},
      {"a lone CR joins its neighbours", "ne\redle x\n", "needle", false, true},
      {"long dirty lines",
       many_lines(5000, std::string(150, 'e') + "\r" + std::string(150, 'f')) + "needle\n",
       "needle", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = {"* A.C    first", "* MISSING.C gone",
                                            "* B.C    second"};
    const std::vector<DiffFile> files = {{"A.C", c.bytes}, {"B.C", "nothing here\n"}};
    const std::vector<DiffSearch> chain = {find(c.text, false, c.whole_word), next(), next(),
                                           find(c.text, true, c.whole_word),  prev(), prev()};
    for (int threads : {0, 2}) {
      DiffStats stats;
      EXPECT_EQ(search_differential(lines, files, chain, threads, &stats, true), "");
      EXPECT_EQ(stats.matches > 0, c.found) << "threads " << threads;
    }
  }
}

// A generated collection: its Files lines and its files.
unsigned make_collection(Generator& g, std::vector<std::string>* lines,
                         std::vector<DiffFile>* files) {
  const unsigned count = 1 + g.pick(10);
  for (unsigned i = 0; i < count; ++i) {
    const std::string name = "F" + std::to_string(i) + ".C";
    switch (g.pick(8)) {
      case 0: lines->push_back("* M" + std::to_string(i) + ".C  missing"); break;
      case 1: lines->push_back("   Works in place."); break;  // the name " Works"
      case 2: lines->push_back("+ f" + std::to_string(i) + ".c   lower case"); break;
      default: lines->push_back("* " + name + "  a file"); break;
    }
    files->push_back({name, g.content()});
  }
  if (g.pick(2)) files->push_back({" Works", g.content()});
  return count;
}

// A find of a text taken from the files (or a word), from the lists or the
// viewer, with an Esc or another key at times.
DiffSearch make_find(Generator& g, unsigned count, const std::vector<DiffFile>& files) {
  DiffSearch d;
  d.start = g.pick(3) == 0 ? DiffSearch::FROM_VIEWER : DiffSearch::FROM_LISTS;
  d.viewer_line = int16_t(g.pick(count));
  d.viewer_top = int16_t(g.pick(3) == 0 ? g.pick(4200) : g.pick(6));
  const DiffFile& from = files[g.pick(unsigned(files.size()))];
  if (g.pick(3) != 0 && !from.bytes.empty()) {
    size_t at = g.pick(unsigned(from.bytes.size()));
    // Often just before a CR, so that the text spans it.
    const size_t cr = from.bytes.find('\r', at);
    if (cr != std::string::npos && g.pick(2)) at = cr - std::min<size_t>(cr, 1 + g.pick(3));
    d.text = from.bytes.substr(at, 1 + g.pick(6));
    d.text = d.text.substr(0, d.text.find('\0'));
    // Without its CRs the text may span a lone CR of the file.
    if (g.pick(2)) std::erase(d.text, '\r');
  } else {
    d.text = g.word();
  }
  if (d.text.empty()) d.text = "a";
  d.ignore_case = g.pick(2);
  d.whole_word = g.pick(3) == 0;
  if (d.ignore_case)
    for (char& c : d.text)
      if (g.pick(2) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
  d.esc_hold = g.pick(4) == 0 ? int(g.pick(30)) : -1;
  d.other_hold = g.pick(6) == 0 ? int(g.pick(10)) : -1;
  return d;
}

TEST(SearchDifferential, GeneratedCollections) {
  DiffStats total;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    Generator g(seed);
    std::vector<std::string> lines;
    std::vector<DiffFile> files;
    const unsigned count = make_collection(g, &lines, &files);
    std::vector<DiffSearch> chain;
    const unsigned searches = 1 + g.pick(4);
    for (unsigned s = 0; s < searches; ++s) {
      chain.push_back(make_find(g, count, files));
      const unsigned nexts = g.pick(8);
      for (unsigned n = 0; n < nexts; ++n)
        chain.push_back(next(g.pick(5) == 0 ? int(g.pick(30)) : -1));
    }
    const int threads = int(g.pick(4));
    const std::string fault = search_differential(lines, files, chain, threads, &total);
    ASSERT_EQ(fault, "") << "seed " << seed << ", threads " << threads;
  }
  // The generated chains do find things, run to the end and are stopped.
  EXPECT_GT(total.matches, 300);
  EXPECT_GT(total.aborts, 40);
  EXPECT_GT(total.searches - total.matches - total.aborts, 100);
}

// The previous-match search against the plain backward scan: the same
// generated collections, chains of N and P in any order (so that each runs
// from the other's places, its aborts included), a P straight after a find.
TEST(SearchDifferential, PreviousMatchOnGeneratedCollections) {
  DiffStats total;
  int prevs = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Generator g(seed * 7919);
    std::vector<std::string> lines;
    std::vector<DiffFile> files;
    const unsigned count = make_collection(g, &lines, &files);
    std::vector<DiffSearch> chain;
    const unsigned searches = 1 + g.pick(3);
    for (unsigned s = 0; s < searches; ++s) {
      chain.push_back(make_find(g, count, files));
      const unsigned steps = g.pick(10);
      for (unsigned n = 0; n < steps; ++n) {
        const int esc = g.pick(5) == 0 ? int(g.pick(30)) : -1;
        const bool back = g.pick(3) != 0;
        chain.push_back(back ? prev(esc) : next(esc));
        prevs += back;
      }
    }
    const int threads = int(g.pick(4));
    const std::string fault = search_differential(lines, files, chain, threads, &total);
    ASSERT_EQ(fault, "") << "seed " << seed << ", threads " << threads;
  }
  EXPECT_GT(prevs, 600);
  EXPECT_GT(total.matches, 300);
  EXPECT_GT(total.aborts, 40);
  EXPECT_GT(total.searches - total.matches - total.aborts, 100);
}

// Files read whole, on the generated collections (NULs, lines of 300
// characters, files past 4095 lines among them): N and P as above.
TEST(SearchDifferential, WholeFilesOnGeneratedCollections) {
  DiffStats total;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Generator g(seed * 104729);
    std::vector<std::string> lines;
    std::vector<DiffFile> files;
    const unsigned count = make_collection(g, &lines, &files);
    std::vector<DiffSearch> chain;
    const unsigned searches = 1 + g.pick(3);
    for (unsigned s = 0; s < searches; ++s) {
      chain.push_back(make_find(g, count, files));
      const unsigned steps = g.pick(8);
      for (unsigned n = 0; n < steps; ++n) {
        const int esc = g.pick(5) == 0 ? int(g.pick(30)) : -1;
        chain.push_back(g.pick(3) == 0 ? prev(esc) : next(esc));
      }
    }
    const int threads = int(g.pick(4));
    const std::string fault = search_differential(lines, files, chain, threads, &total, true);
    ASSERT_EQ(fault, "") << "seed " << seed << ", threads " << threads;
  }
  EXPECT_GT(total.matches, 300);
  EXPECT_GT(total.aborts, 40);
  EXPECT_GT(total.searches - total.matches - total.aborts, 100);
}

// Patterns (--regex) on the generated collections, N and P, against the
// plain scan with a second engine over the same stored lines: anchors,
// classes, alternation, repetition, case, whole words, bytes above 7Fh,
// empty matches; both reading rules. (The second engine's '.' takes no
// NUL, which a file read whole keeps: [^\n] stands for it.)
TEST(SearchDifferential, PatternsOnGeneratedCollections) {
  static const char* const patterns[] = {
      "^int",     "(Foo|foo)[ _.]", "a+b?",   "[A-Z]+",  "x1$",     "File[^\n]*trunc",
      "\xC4\xE4", "print\\(y\\)",   "zq|aa",  "^$",      "b*",      "[^a-z ]+",
      "^[^\n]*$", "(ab)+c?",        "F[o0]+", "[0-9]|_", "^\\*{3}", "t *$",
  };
  DiffStats total;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    Generator g(seed * 31337);
    std::vector<std::string> lines;
    std::vector<DiffFile> files;
    const unsigned count = make_collection(g, &lines, &files);
    std::vector<DiffSearch> chain;
    const unsigned searches = 1 + g.pick(3);
    for (unsigned s = 0; s < searches; ++s) {
      DiffSearch d = make_find(g, count, files);
      d.text = patterns[g.pick(std::size(patterns))];
      d.regex = true;
      chain.push_back(d);
      const unsigned steps = g.pick(10);
      for (unsigned n = 0; n < steps; ++n) {
        const int esc = g.pick(5) == 0 ? int(g.pick(30)) : -1;
        chain.push_back(g.pick(3) == 0 ? prev(esc) : next(esc));
      }
    }
    const int threads = int(g.pick(4));
    const bool whole = seed % 4 == 0;
    const std::string fault = search_differential(lines, files, chain, threads, &total, whole);
    ASSERT_EQ(fault, "") << "seed " << seed << ", threads " << threads;
  }
  EXPECT_GT(total.matches, 300);
  EXPECT_GT(total.aborts, 20);
  EXPECT_GT(total.searches - total.matches - total.aborts, 50);
}

// A pattern on the reading rules: ^ and $ at each stored line's ends, the
// pieces of a long line included; the marker lines matched like lines.
TEST(SearchDifferential, PatternsOnReadingRules) {
  const struct {
    const char* what;
    std::string bytes;
    const char* pattern;
    bool found;
  } cases[] = {
      {"a piece begins a stored line", std::string(255, 'x') + "needle\n", "^needle", true},
      {"a piece ends one", std::string(255, 'x') + "needle\n", "^x+$", true},
      {"no piece across the cut", std::string(250, 'x') + "needle\n", "ne.*dle$", false},
      {"CR LF: no CR before $", "needle\r\nx\r\n", "e$", true},
      {"the truncated marker", many_lines(4095, "aa"), "^\\*+ File", true},
      {"empty lines", "a\n\nb\n", "^$", true},
      {"no empty line", "a\nb\n", "^$", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = {"* A.C    first", "* B.C    second"};
    const std::vector<DiffFile> files = {{"A.C", c.bytes}, {"B.C", "nothing here\n"}};
    DiffSearch d = find(c.pattern);
    d.regex = true;
    for (int threads : {0, 2}) {
      DiffStats stats;
      EXPECT_EQ(
          search_differential(lines, files, {d, next(), prev(), next(), next()}, threads, &stats),
          "");
      EXPECT_EQ(stats.matches > 0, c.found) << "threads " << threads;
    }
  }
}

// P on each reading rule: backwards through the rule's file from the end of
// the collection, and back and forth around a match.
TEST(SearchDifferential, PreviousMatchReadingRules) {
  const struct {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"overlapping matches", "aaaa\nx aa\n", "aa"},
      {"CR LF lines", "one\r\nneedle\r\nneedle needle\r\n", "needle"},
      {"a lone CR", "ne\redle x\nneedle\n", "needle"},
      {"after Ctrl-Z nothing", "needle\n\x1Aneedle\n", "needle"},
      {"a NUL ends the text", std::string("needle\0needle\n", 14), "needle"},
      {"a long line in pieces", std::string(250, 'a') + "needle" + std::string(300, 'b') + "\n",
       "needle"},
      {"line 4096 cut", many_lines(4095, "aa") + "needle\n", "needle"},
      {"the truncated marker", many_lines(4095, "aa"), "File trunc"},
      {"an empty file", "", "needle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = {"* B.C    before", "* A.C    first", "* MISSING.C gone",
                                            "* E.C    empty", "* B.C    again"};
    const std::vector<DiffFile> files = {{"A.C", c.bytes}, {"B.C", "a needle, aa\n"}, {"E.C", ""}};
    const std::vector<DiffSearch> chain = {find(c.text), prev(), prev(), next(), prev(), prev(),
                                           prev(),       prev(), prev(), next(), next()};
    for (int threads : {0, 2}) EXPECT_EQ(search_differential(lines, files, chain, threads), "");
  }
}

}  // namespace

namespace {

int entries(const char* dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

// However a search ends, it leaves no file open and no thread running:
// a match, the end of the collection, Esc while files are read ahead.
TEST(SearchDifferential, NothingLeftOpenOrRunning) {
  std::vector<std::string> lines;
  std::vector<DiffFile> files;
  for (int i = 0; i < 200; ++i) {
    lines.push_back("* F" + std::to_string(i) + ".C   a file");
    files.push_back({"F" + std::to_string(i) + ".C", many_lines(300, "some text of a line")});
  }
  files[150].bytes += "the needle\n";
  const int fds = entries("/proc/self/fd"), tasks = entries("/proc/self/task");
  for (int esc : {-1, 0, 3, 40}) {
    const std::vector<DiffSearch> chain = {find("needle"), next(esc), next(), find("absent"),
                                           next(esc)};
    for (int threads : {1, 3}) {
      DiffStats stats;
      ASSERT_EQ(search_differential(lines, files, chain, threads, &stats), "");
      EXPECT_EQ(entries("/proc/self/fd"), fds) << "Esc " << esc << ", threads " << threads;
      EXPECT_EQ(entries("/proc/self/task"), tasks);
    }
  }
}

}  // namespace
