// The regular expression matcher against a second engine (std::regex, in
// its POSIX extended form, for the patterns both take), its errors, what
// every match must contain, and patterns that would take other engines
// exponential time.
#include "index/regex_match.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::unique_ptr<Matcher> must_make(const std::string& pattern, bool ignore_case = false,
                                   bool whole_word = false) {
  std::string error;
  auto m = make_regex_matcher(pattern.data(), pattern.size(), ignore_case, whole_word, &error);
  EXPECT_NE(m, nullptr) << pattern << ": " << error;
  return m;
}

bool word_char(unsigned char c) { return isalnum(c) != 0 || c == '_'; }

// The plain rule: of the places from 'from' on, the first at which the
// pattern matches, and there the longest match (whole words: the longest
// whose neighbours are no word characters). The second engine only says
// whether a piece of the line matches, told whether the line begins
// before it and ends after it.
MatchSpan plain_find(const std::regex& re, const std::string& s, size_t from, bool whole_word) {
  for (size_t p = from; p <= s.size(); ++p) {
    if (whole_word && p > 0 && word_char(uint8_t(s[p - 1]))) continue;
    for (size_t e = s.size() + 1; e-- > p;) {
      if (whole_word && e < s.size() && word_char(uint8_t(s[e]))) continue;
      auto flags = std::regex_constants::match_default;
      if (p > 0) flags |= std::regex_constants::match_not_bol;
      if (e < s.size()) flags |= std::regex_constants::match_not_eol;
      if (std::regex_match(s.begin() + long(p), s.begin() + long(e), re, flags)) return {p, e};
    }
  }
  return {};
}

std::vector<std::pair<size_t, size_t>> walk(const Matcher& m, const std::string& s) {
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t from = 0; from <= s.size();) {
    const MatchSpan got = m.find(bytes(s), s.size(), from, s.size() + 1);
    if (!got.found()) break;
    spans.push_back({got.start, got.end});
    from = m.next_from(got);
  }
  return spans;
}

std::vector<std::pair<size_t, size_t>> plain_walk(const std::regex& re, const std::string& s,
                                                  bool whole_word) {
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t from = 0; from <= s.size();) {
    const MatchSpan got = plain_find(re, s, from, whole_word);
    if (!got.found()) break;
    spans.push_back({got.start, got.end});
    from = got.end > got.start ? got.end : got.start + 1;
  }
  return spans;
}

struct PatternCase {
  const char* pattern;   // for both engines
  const char* alphabet;  // the lines are made of
};

// Anchors, classes, alternation, repetition, bytes above 7Fh, empty matches.
const PatternCase pattern_cases[] = {
    {"ab", "abAB "},
    {"^ab", "abAB "},
    {"ab$", "abAB "},
    {"^$", "a "},
    {"^a*$", "aA"},
    {"a|ab|abc", "abcC"},
    {"(ab|a)(bc|c)?", "abcC"},
    {"[a-c]+", "abcdABCD-"},
    {"[^a-c ]+", "abcdABCD- "},
    {"[A-Z_][a-z0-9_]*", "aZ_9 -"},
    {"x*", "xXy"},
    {"(xy)*", "xyXY"},
    {"a{2,3}", "aA b"},
    {"mov +ah, *4ch", "movahc4 ,"},
    {"[\xC9\xE9]x", "\xC9\xE9xX\x80"},
    {"\xE9+", "\xC9\xE9xX\x80"},
    {".b.", "ab\xFF\x01"},
    {"(a|b)*c", "abcABC"},
    {"int|print", "intpr_ ()"},
    {"[a-z]+_t", "ab_tT "},
};

TEST(RegexMatch, WalksTheMatchesOfAPlainScanWithASecondEngine) {
  std::mt19937 rng(27);
  for (const PatternCase& c : pattern_cases) {
    for (const bool ignore_case : {false, true}) {
      for (const bool whole_word : {false, true}) {
        auto flags = std::regex::extended;
        if (ignore_case) flags |= std::regex::icase;
        const std::regex re(c.pattern, flags);
        const auto m = must_make(c.pattern, ignore_case, whole_word);
        ASSERT_NE(m, nullptr);
        const std::string abc = c.alphabet;
        for (int round = 0; round < 300; ++round) {
          std::string s(rng() % 14, ' ');
          for (char& ch : s) ch = abc[rng() % abc.size()];
          ASSERT_EQ(walk(*m, s), plain_walk(re, s, whole_word))
              << c.pattern << " on '" << s << "' case " << ignore_case << " word " << whole_word;
        }
      }
    }
  }
}

TEST(RegexMatch, FindsFromAPlaceWithTheLineAroundIt) {
  const auto m = must_make("^ab|\\<cd\\>");
  const std::string s = "ab abcd cd";
  // ^ holds only at the line's start, not at 'from'; \< and \> look at the
  // bytes before 'from' and after the match.
  EXPECT_EQ(m->find(bytes(s), s.size(), 0, 99).start, 0u);
  EXPECT_EQ(m->find(bytes(s), s.size(), 1, 99).start, 8u);
  EXPECT_EQ(m->find(bytes(s), s.size(), 1, 8).start, SIZE_MAX);  // begins at 'to' or later
  const auto word = must_make("cd", false, true);
  EXPECT_EQ(word->find(bytes(s), s.size(), 5, 99).start, 8u);  // "abcd": not a whole word
}

TEST(RegexMatch, FoldsTheAsciiLettersOnly) {
  const auto m = must_make("caf\xE9[a-c\xC0-\xC1]", true);
  for (const auto& [line, found] : std::vector<std::pair<std::string, bool>>{
           {"CAF\xE9"
            "B",
            true},
           {"caf\xE9\xC0", true},
           {"Caf\xC9"
            "b",
            false},  // E9h and C9h are other characters in code page 437
           {"caf\xE9\xE0", false},
       })
    EXPECT_EQ(m->find(bytes(line), line.size(), 0, line.size() + 1).found(), found) << line;
  // Classes: a range across the letters takes their other case too, and a
  // negated one leaves out both cases.
  const auto neg = must_make("^[^a-c]+$", true);
  EXPECT_FALSE(neg->find(bytes(std::string("xBx")), 3, 0, 4).found());
  EXPECT_TRUE(neg->find(bytes(std::string("xyz")), 3, 0, 4).found());
  const auto hex = must_make("\\x41\\Qb.\\E", true);
  EXPECT_TRUE(hex->find(bytes(std::string("aB.")), 3, 0, 4).found());
  EXPECT_FALSE(hex->find(bytes(std::string("aBx")), 3, 0, 4).found());
}

TEST(RegexMatch, RefusesWhatItCannotDoWithAClearError) {
  const struct {
    const char* pattern;
    const char* error;
  } cases[] = {
      {"(a)\\1", "not supported: back-references"},
      {"(x+)y\\9", "not supported: back-references"},
      {"(?i)abc", "not supported: the i flag (the search's case option sets case)"},
      {"(abc", "bad pattern: missing )"},
      {"abc)", "bad pattern: unmatched )"},
      {"[abc", "bad pattern: missing ]"},
      {"*a", "bad pattern: nothing to repeat before *, + or ?"},
      {"a\\", "bad pattern: \\ at the end"},
      {"a{1001}", "bad pattern: bad count in {}"},
      {"[z-a]", "bad pattern: bad range in a class"},
  };
  for (const auto& c : cases) {
    for (const bool ignore_case : {false, true}) {
      std::string error;
      EXPECT_EQ(make_regex_matcher(c.pattern, strlen(c.pattern), ignore_case, true, &error),
                nullptr)
          << c.pattern;
      EXPECT_EQ(error, c.error) << c.pattern;
    }
  }
}

// What every match must contain: a line without one of the literals holds
// no match, and a pattern that needs nothing says so.
TEST(RegexMatch, RequiresWhatEveryMatchContains) {
  const auto known = [](const std::string& p) { return must_make(p)->required().known; };
  EXPECT_TRUE(known("mov\\s+ah,\\s*4ch"));
  EXPECT_TRUE(known("^Validate\\w*\\s+proc"));
  EXPECT_TRUE(known("(push|pop)\\s+bp"));
  EXPECT_FALSE(known("a*b"));
  EXPECT_FALSE(known("[0-9]+"));
  EXPECT_FALSE(known(""));

  std::mt19937 rng(4);
  const char* patterns[] = {"mov\\s+ah,\\s*4ch",
                            "(push|pop)\\s+bp",
                            "abc|bcd",
                            "xyz(ab)+w",
                            "Q[rR]st?uvw",
                            "\xC9"
                            "AB\xE9+"};
  const std::string abc = "movah,4c pushpbdxyzwQrRstuvABC\xE9\xC9";
  for (const char* p : patterns) {
    for (const bool ignore_case : {false, true}) {
      const auto m = must_make(p, ignore_case);
      const MatchRequired r = m->required();
      ASSERT_TRUE(r.known) << p;
      long passed_over = 0;
      for (int round = 0; round < 20000; ++round) {
        std::string s(rng() % 30, ' ');
        for (char& ch : s) ch = abc[rng() % abc.size()];
        if (round % 3 == 0) s.replace(0, 0, "mov ah, 4ch pop bp abc xyzabw qrstuvw ");
        if (match_required_in(r, bytes(s), s.size(), 0, s.size())) continue;
        ++passed_over;
        ASSERT_FALSE(m->find(bytes(s), s.size(), 0, s.size() + 1).found()) << p << " in " << s;
      }
      EXPECT_GT(passed_over, 0) << p;
    }
  }
}

// For passing over lines a single byte is worth looking for, as long as
// there are few: every line without one of them holds no match.
TEST(RegexMatch, RequiresShorterLiteralsOfTheLinesOfBytes) {
  const auto line_known = [](const std::string& p) { return must_make(p)->line_required().known; };
  EXPECT_FALSE(must_make("^\\s*}\\s*$")->required().known);
  EXPECT_TRUE(line_known("^\\s*}\\s*$"));
  EXPECT_TRUE(line_known("a\\s+b"));
  EXPECT_TRUE(line_known("mov\\s+ah"));
  EXPECT_FALSE(line_known("[0-9]{4,}"));  // too many to look for
  EXPECT_FALSE(line_known("a*"));
  std::mt19937 rng(5);
  const std::string abc = "ab }\t{x";
  for (const char* p : {"^\\s*}\\s*$", "a\\s+b", "(a|x)}", "b{2}x?"}) {
    for (const bool ignore_case : {false, true}) {
      const auto m = must_make(p, ignore_case);
      const MatchRequired r = m->line_required();
      ASSERT_TRUE(r.known) << p;
      long passed_over = 0;
      for (int round = 0; round < 5000; ++round) {
        std::string s(rng() % 12, ' ');
        for (char& ch : s) ch = abc[rng() % abc.size()];
        if (match_required_in(r, bytes(s), s.size(), 0, s.size())) continue;
        ++passed_over;
        ASSERT_FALSE(m->find(bytes(s), s.size(), 0, s.size() + 1).found()) << p << " in " << s;
      }
      EXPECT_GT(passed_over, 0) << p;
    }
  }
}

// A line of a million bytes: RE2 runs in time linear in it whatever the
// pattern, where a backtracking engine would not finish.
TEST(RegexMatch, PathologicalPatternsEndOnLongLines) {
  const std::string line(1 << 20, 'a');
  for (const char* p : {"(a*)*b", "(x+x+)+y", "(a|aa)+$b", "(a?){30}a{30}c"}) {
    const auto m = must_make(p);
    EXPECT_FALSE(m->find(bytes(line), line.size(), 0, line.size() + 1).found()) << p;
  }
  const std::string xs(1 << 20, 'x');
  EXPECT_FALSE(must_make("(x+x+)+y")->find(bytes(xs), xs.size(), 0, xs.size() + 1).found());
  EXPECT_TRUE(must_make("(x+x+)+$")->find(bytes(xs), xs.size(), 0, xs.size() + 1).found());
}

TEST(RegexMatch, GoesOnAtTheEndOfAMatchAndPastAnEmptyOne) {
  const auto m = must_make("a*");
  const std::string s = "baab";
  std::vector<std::pair<size_t, size_t>> want = {{0, 0}, {1, 3}, {3, 3}, {4, 4}};
  EXPECT_EQ(walk(*m, s), want);
  const auto aa = must_make("aa");
  EXPECT_EQ(walk(*aa, "aaaa"), (std::vector<std::pair<size_t, size_t>>{{0, 2}, {2, 4}}));
  // The last match before a place, by the same steps.
  EXPECT_EQ(aa->find_last(bytes(std::string("aaaa")), 4, 3).start, 2u);
}

TEST(RegexMatch, QuotesALiteral) {
  const std::string text = "a.b*[c]\\d(e)|f\xE9";
  const std::string q = regex_quote(text.data(), text.size());
  const auto m = must_make(q);
  EXPECT_EQ(walk(*m, "xx" + text + "a.b"),
            (std::vector<std::pair<size_t, size_t>>{{2, 2 + text.size()}}));
  const auto folded = must_make(q, true);
  EXPECT_TRUE(folded->find(bytes(std::string("A.B*[C]\\D(E)|F\xE9")), text.size(), 0, 99).found());
}

}  // namespace

namespace {

// The matches of a clean file's bytes matched as lines (ByLinesMatcher, which
// may match many lines of a line feed alone at once) against each line
// matched on its own, CR dropped: patterns that could reach across a line
// end (classes with the line feed or CR in them, \s, (?s)), that tell the
// text's ends from a line's (\A, \z) or take any byte (\C), and a buffer
// of LF lines with CR LF ones among them.
TEST(RegexMatch, MatchesTheLinesOfBytesAsEachLineAlone) {
  static const char* const patterns[] = {
      "a\\s+b", "[^x]$", "b[^x]", "\\B$",         "\\s*$",    "^\\s*}\\s*$", "^$",
      "x*",     "\\Ab",  "a\\z",  "\\Cb",         "(?s)a.b",  "(?m)^a",      "a|^b",
      "[^a]+",  "}\\s*", "\\bb",  "[[:space:]]a", "(?-m)^b$", "a\\x0Db",
  };
  const std::string abc = "ab x}\t";
  std::mt19937 rng(2027);
  for (const char* pattern : patterns) {
    for (const bool ignore_case : {false, true}) {
      for (const bool whole_word : {false, true}) {
        const auto m = must_make(pattern, ignore_case, whole_word);
        ASSERT_NE(m, nullptr);
        const ByLinesMatcher by_lines(*m);
        for (int round = 0; round < 200; ++round) {
          // Lines of LF alone, or of CR LF now and then (none, some, all).
          const unsigned cr_every = rng() % 3 == 0 ? 0 : 1 + rng() % 3;
          std::string s;
          std::vector<size_t> starts = {0};
          for (unsigned n = rng() % 6, i = 0; i < n; ++i) {
            for (unsigned k = rng() % 6; k > 0; --k) s += abc[rng() % abc.size()];
            if (cr_every != 0 && rng() % cr_every == 0) s += '\r';
            s += '\n';
            starts.push_back(s.size());
          }
          for (unsigned k = rng() % 3; k > 0; --k) s += abc[rng() % abc.size()];
          std::vector<std::pair<size_t, size_t>> want, got;
          for (size_t i = 0; i < starts.size(); ++i) {
            const size_t at = starts[i];
            size_t stop = i + 1 < starts.size() ? starts[i + 1] - 1 : s.size();
            if (stop > at && s[stop - 1] == '\r') --stop;
            const std::string line = s.substr(at, stop - at);
            for (size_t from = 0; from <= line.size();) {
              const MatchSpan f = m->find(bytes(line), line.size(), from, line.size() + 1);
              if (!f.found()) break;
              want.emplace_back(at + f.start, at + f.end);
              from = m->next_from(f);
            }
          }
          for (size_t from = 0; from <= s.size();) {
            const MatchSpan f = by_lines.find(bytes(s), s.size(), from, s.size() + 1);
            if (!f.found()) break;
            got.emplace_back(f.start, f.end);
            from = by_lines.next_from(f);
          }
          std::string shown;
          for (const char c : s) shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
          ASSERT_EQ(got, want) << pattern << " in [" << shown << "] case " << ignore_case
                               << " word " << whole_word;
        }
      }
    }
  }
}

}  // namespace
