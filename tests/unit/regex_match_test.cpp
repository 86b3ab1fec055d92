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
