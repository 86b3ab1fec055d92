// Tests of the text pool's blocks and its may-contain test.
#include "index/text_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "index/text_match.h"

namespace {

// Whether the pool may hold the text, through the literal matcher's
// required text.
bool pool_may_contain(const char* text, size_t n, bool ignore_case, bool whole_word = false) {
  return pool_may_contain(LiteralMatcher(text, n, ignore_case, whole_word));
}

std::string folded(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

// The pool's answer against a plain look at every block it handed out, on
// random texts that fill several chunks, from a small alphabet so that
// near misses are common. A "no" from the pool must always be right.
TEST(TextPool, MayContainNeverMissesAText) {
  std::mt19937 rng(7);
  const char alphabet[] = "aAbB_\xE1\xC1";
  for (int round = 0; round < 40; ++round) {
    pool_release_all();
    std::vector<std::string> lines;
    const int count = 1 + int(rng() % 600);
    for (int i = 0; i < count; ++i) {
      std::string line(rng() % 120, ' ');
      for (char& c : line) c = alphabet[rng() % (sizeof alphabet - 1)];
      char* block = pool_alloc(uint16_t(line.size() + 1));
      ASSERT_NE(block, nullptr);
      memcpy(block, line.c_str(), line.size() + 1);
      lines.push_back(line);
    }
    for (int probe = 0; probe < 30; ++probe) {
      std::string text(1 + rng() % 6, ' ');
      for (char& c : text) c = alphabet[rng() % (sizeof alphabet - 1)];
      for (bool ignore_case : {false, true}) {
        bool present = false;
        for (const std::string& line : lines)
          present = present || (ignore_case ? folded(line).find(folded(text)) : line.find(text)) !=
                                   std::string::npos;
        if (present) {
          EXPECT_TRUE(pool_may_contain(text.data(), text.size(), ignore_case))
              << "round " << round << " text " << text << " ignore_case " << ignore_case;
        }
      }
    }
  }
  pool_free_chunks();
}

TEST(TextPool, NothingHandedOutContainsNothing) {
  pool_release_all();
  EXPECT_FALSE(pool_may_contain("a", 1, false));
  char* block = pool_alloc(4);
  ASSERT_NE(block, nullptr);
  memcpy(block, "aBc", 4);
  EXPECT_TRUE(pool_may_contain("Bc", 2, false));
  EXPECT_FALSE(pool_may_contain("bc", 2, false));
  EXPECT_TRUE(pool_may_contain("bC", 2, true));
  EXPECT_FALSE(pool_may_contain("abcd", 4, true));
  // What a whole-word match must contain has no bounds: "Bc" inside a word.
  EXPECT_TRUE(pool_may_contain("Bc", 2, false, true));
  // A text that no line can hold (longer than any find text) is in none.
  EXPECT_FALSE(pool_may_contain(std::string(81, 'a').c_str(), 81, false));
  pool_free_chunks();
}

}  // namespace
