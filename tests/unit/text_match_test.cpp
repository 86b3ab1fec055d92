// The shared match rule and the linear range search against comparing at
// every index.
#include "index/text_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

size_t plain_find(const std::string& s, size_t from, size_t to, const std::string& text,
                  bool ignore_case, bool whole_word) {
  auto fold = [&](unsigned char c) { return ignore_case && c >= 'A' && c <= 'Z' ? c + 32 : c; };
  auto word = [](unsigned char c) { return isalnum(c) != 0 || c == '_'; };
  for (size_t p = from; p < to && p + text.size() <= s.size(); ++p) {
    bool equal = true;
    for (size_t i = 0; i < text.size() && equal; ++i)
      equal = fold(uint8_t(s[p + i])) == fold(uint8_t(text[i]));
    if (!equal) continue;
    if (whole_word && ((p > 0 && word(uint8_t(s[p - 1]))) ||
                       (p + text.size() < s.size() && word(uint8_t(s[p + text.size()])))))
      continue;
    return p;
  }
  return SIZE_MAX;
}

// Random ranges over small alphabets, short and long (the vector scan and
// the bytes after it), and runs of one letter on which verifying every
// candidate would be slow, so that the linear scan takes over.
TEST(TextMatch, AgreesWithComparingAtEveryIndex) {
  std::mt19937 rng(77);
  const std::string alphabets[] = {"ab", "aA", "aAbB_ 1", "a\x80\xC1 Z\n", "xX0_\xFF\xE0 .", "a"};
  long found = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string& abc = alphabets[rng() % std::size(alphabets)];
    auto pick = [&] { return abc[rng() % abc.size()]; };
    const size_t len = round % 20 == 0 ? 5000 + rng() % 20000 : rng() % 90;
    std::string s(len, ' '), text(1 + rng() % (round % 3 == 0 ? 72 : 5), ' ');
    for (char& c : s) c = pick();
    for (char& c : text) c = pick();
    if (round % 7 == 0 && text.size() > 1) text.back() = 'b';  // a run of a and one b
    if (round % 5 == 0) {
      // Every place passes the candidate test and fails late.
      const std::string period = std::string(2 + rng() % 12, 'a') + "B";
      for (size_t i = 0; i < s.size(); ++i) s[i] = period[i % period.size()];
      text.assign(period.size() + rng() % 40, 'a');
      // Found only where it is put, far in.
      if (rng() % 2 && s.size() > text.size())
        s.replace(s.size() - text.size() - rng() % (s.size() - text.size() + 1) % 20, text.size(),
                  text);
    }
    const bool ignore_case = rng() % 2, whole_word = rng() % 3 == 0;
    const size_t from = len == 0 ? 0 : rng() % (len + 1);
    const size_t to = from + rng() % (len + 2 - from);
    MatchText m;
    match_prepare(&m, text.data(), text.size(), ignore_case, whole_word);
    const size_t want = plain_find(s, from, to, text, ignore_case, whole_word);
    ASSERT_EQ(match_find(m, reinterpret_cast<const uint8_t*>(s.data()), s.size(), from, to), want)
        << "round " << round << " text [" << text << "] len " << len << " from " << from << " to "
        << to << " case " << ignore_case << " word " << whole_word;
    found += want != SIZE_MAX;
  }
  EXPECT_GT(found, 2500);
}

TEST(TextMatch, RuleCases) {
  const struct {
    const char* s;
    const char* text;
    bool ignore_case, whole_word;
    size_t want;
  } cases[] = {
      {"int x = print(y) + int_t(z);", "int", false, true, 0},
      {"print(y) + int_t(z); int", "int", false, true, 21},
      {"foo Foo FOO", "FOO", true, false, 0},
      {"foo Foo FOO", "FOO", false, false, 8},
      {"\xC4\xE4", "\xE4\xE4", true, false, SIZE_MAX},  // only A to Z fold
      {"[x]", "x", false, true, 1},
      {"\xE9x\xE9", "x", false, true, 1},  // bytes 80h and up are not word characters
      {"x_", "x", false, true, SIZE_MAX},
      {"9x", "x", false, true, SIZE_MAX},
  };
  for (const auto& c : cases) {
    MatchText m;
    match_prepare(&m, c.text, strlen(c.text), c.ignore_case, c.whole_word);
    const size_t len = strlen(c.s);
    EXPECT_EQ(match_find(m, reinterpret_cast<const uint8_t*>(c.s), len, 0, len), c.want)
        << c.s << " / " << c.text;
  }
}

// The literal matcher's spans, its step to the next match and its last match
// before a place, against comparing at every index.
TEST(LiteralMatcher, SpansAndTheLastMatchAgreeWithComparingAtEveryIndex) {
  std::mt19937 rng(31);
  const std::string abc = "aAb_ ";
  long found = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string s(rng() % 40, ' '), text(1 + rng() % 3, ' ');
    for (char& c : s) c = abc[rng() % abc.size()];
    for (char& c : text) c = abc[rng() % abc.size()];
    const bool ignore_case = rng() % 2, whole_word = rng() % 3 == 0;
    const LiteralMatcher m(text.data(), text.size(), ignore_case, whole_word);
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const size_t from = rng() % (s.size() + 2), to = rng() % (s.size() + 3);
    const size_t want = plain_find(s, from, to, text, ignore_case, whole_word);
    const MatchSpan span = m.find(bytes, s.size(), from, to);
    const std::string what =
        "[" + s + "] / [" + text + "] from " + std::to_string(from) + " to " + std::to_string(to);
    if (want == SIZE_MAX) {
      ASSERT_FALSE(span.found()) << what;
    } else {
      ASSERT_EQ(span.start, want) << what;
      ASSERT_EQ(span.end, want + text.size()) << what;
      ASSERT_EQ(m.next_from(span), want + 1) << what;
      ++found;
    }
    // The last match before 'to': overlapping ones count.
    size_t last = SIZE_MAX;
    for (size_t p = 0; p < to; ++p)
      if (plain_find(s, p, p + 1, text, ignore_case, whole_word) == p) last = p;
    const MatchSpan back = m.find_last(bytes, s.size(), to);
    ASSERT_EQ(back.found() ? back.start : SIZE_MAX, last) << what;
  }
  EXPECT_GT(found, 1500);
}

// What every match of a literal must contain: the text itself, with its
// case rule and without the whole-word bounds; nothing for an empty text.
TEST(LiteralMatcher, RequiredText) {
  const struct {
    const char* text;
    bool ignore_case, whole_word;
    const char* s;
    bool holds;
  } cases[] = {
      {"int", false, true, "print", true},  // no bounds
      {"INT", true, false, "print", true},   {"INT", false, false, "print", false},
      {"\xC4", true, false, "\xE4", false},   // only A to Z fold
      {"a\nb", false, false, "a\nb", false},  // a line end is in no stored line
  };
  for (const auto& c : cases) {
    const LiteralMatcher m(c.text, strlen(c.text), c.ignore_case, c.whole_word);
    const MatchRequired r = m.required();
    ASSERT_TRUE(r.known);
    ASSERT_EQ(r.count, 1u);
    const auto* s = reinterpret_cast<const uint8_t*>(c.s);
    EXPECT_EQ(match_required_in(r, s, strlen(c.s), 0, strlen(c.s)), c.holds) << c.text;
  }
  const LiteralMatcher empty;
  EXPECT_TRUE(empty.required().known);
  EXPECT_EQ(empty.required().count, 0u);
  EXPECT_FALSE(empty.find(reinterpret_cast<const uint8_t*>("abc"), 3, 0, 4).found());
  EXPECT_FALSE(
      match_required_in(empty.required(), reinterpret_cast<const uint8_t*>("abc"), 3, 0, 3));
  // Nothing known: any text may hold a match.
  EXPECT_TRUE(match_required_in(MatchRequired{}, reinterpret_cast<const uint8_t*>("x"), 1, 0, 1));
  EXPECT_TRUE(LiteralMatcher("ab", 2, false, false).finds_in_bytes());
  EXPECT_FALSE(LiteralMatcher("a\r", 2, false, false).finds_in_bytes());
}

}  // namespace
