// Tests of the match in one line: overlaps, case, whole words, positions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "browser/search.h"

namespace {

// Comparing at every index, as the search is defined.
unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
bool word(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int16_t plain_scan(const char* line, int16_t from) {
  const auto* s = reinterpret_cast<const unsigned char*>(line);
  const auto* t = reinterpret_cast<const unsigned char*>(find_text);
  const int len = int(strlen(line));
  for (int p = from < 0 ? 0 : from; p < len; ++p) {
    bool equal = true;
    for (int i = 0; i < find_len && equal; ++i)
      equal = case_sensitive ? s[p + i] == t[i] : lower(s[p + i]) == lower(t[i]);
    if (!equal) continue;
    if (whole_word && ((p > 0 && word(s[p - 1])) || word(s[p + find_len]))) continue;
    return int16_t(p);
  }
  return -1;
}

struct SearchStateGuard {
  ~SearchStateGuard() { reset_search_state(); }
};

TEST(LineScan, AgreesWithComparingAtEveryIndex) {
  SearchStateGuard guard;
  std::mt19937 rng(20240611);
  const std::string alphabets[] = {"ab", "aA", "aAbB_ 1", "a\x80\xC1 Z", "xX0_\xFF\xE0 .", "Aa"};
  long matches = 0;
  for (int round = 0; round < 200000; ++round) {
    const std::string& abc = alphabets[rng() % std::size(alphabets)];
    auto pick = [&] { return abc[rng() % abc.size()]; };
    std::string line(rng() % 24, ' '), text(1 + rng() % 4, ' ');
    for (char& c : line) c = pick();
    for (char& c : text) c = pick();
    strcpy(find_text, text.c_str());
    find_len = int16_t(text.size());
    case_sensitive = uint8_t(rng() % 2);
    whole_word = uint8_t(rng() % 2);
    const int16_t from = int16_t(int(rng() % 28) - 1);
    const int16_t want = plain_scan(line.c_str(), from);
    ASSERT_EQ(find_in_line(line.c_str(), from), want)
        << "line [" << line << "] text [" << text << "] from " << from << " case "
        << int(case_sensitive) << " word " << int(whole_word);
    matches += want >= 0;
  }
  EXPECT_GT(matches, 20000);  // the generated cases do find things
}

struct ScanCase {
  const char* line;
  const char* text;
  uint8_t case_sensitive, whole_word;
  int16_t from, want;
};

const ScanCase scan_cases[] = {
    {"aaaa", "aa", 1, 0, 0, 0},
    {"aaaa", "aa", 1, 0, 1, 1},
    {"aaaa", "aa", 1, 0, 3, -1},
    {"int x = print(y) + int_t(z);", "int", 1, 1, 0, 0},
    {"int x = print(y) + int_t(z);", "int", 1, 1, 1, -1},
    {"print(int)", "int", 1, 1, 0, 6},
    {"foo Foo FOO", "FOO", 0, 0, 1, 4},
    {"foo Foo FOO", "FOO", 1, 0, 0, 8},
    {"\x84 \x8E", "\x8E", 0, 0, 0, 2},  // bytes from 128 only match themselves
    {"x\xE9y", "\xE9", 1, 1, 0, -1},    // ... and are no word boundary either
    {"ab", "abc", 1, 0, 0, -1},
    {"ab", "b", 1, 0, 5, -1},
};

TEST(LineScan, Cases) {
  SearchStateGuard guard;
  for (const ScanCase& c : scan_cases) {
    strcpy(find_text, c.text);
    find_len = int16_t(strlen(c.text));
    case_sensitive = c.case_sensitive;
    whole_word = c.whole_word;
    EXPECT_EQ(find_in_line(c.line, c.from), c.want) << c.line << " / " << c.text;
  }
}

// The spans of matches, the last one before a place and the step to the
// next search, in a text that may hold a NUL.
TEST(LineScan, SpansOfMatches) {
  SearchStateGuard guard;
  strcpy(find_text, "aa");
  find_len = 2;
  const char text[] = "aaaa\0aa";
  const int32_t len = 7;
  const struct {
    bool last;
    int32_t at;
    int32_t start, end;
  } cases[] = {
      {false, 0, 0, 2}, {false, 3, 5, 7}, {false, 6, -1, -1}, {true, INT32_MAX, 5, 7},
      {true, 5, 2, 4},  {true, 1, 0, 2},  {true, 0, -1, -1},
  };
  for (const auto& c : cases) {
    const LineMatch m = c.last ? find_last_in_text(text, len, c.at) : find_in_text(text, len, c.at);
    EXPECT_EQ(m.start, c.start) << c.last << " " << c.at;
    EXPECT_EQ(m.end, c.end) << c.last << " " << c.at;
  }
  // The next search begins one past the last match's start, or at the
  // line's start after a find.
  search_col = 2;
  match_len = 2;
  EXPECT_EQ(search_resume_col(), 3);
  search_col = -1;
  EXPECT_EQ(search_resume_col(), 0);
}

}  // namespace
