#include <cstring>

#include "browser/search.h"

// Finds the candidates for the first character with memchr (or, ignoring
// case, a scan of folded bytes) instead of comparing at every index; the
// result is the same first match that comparing at every index gives.

namespace {

struct FoldTable {
  unsigned char map[256];
  constexpr FoldTable() : map() {
    for (int i = 0; i < 256; ++i) map[i] = (i >= 'A' && i <= 'Z') ? (unsigned char)(i + 32) : (unsigned char)i;
  }
};
constexpr FoldTable fold;

bool word_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool equal_at(const unsigned char* at, const unsigned char* text, size_t n) {
  if (case_sensitive) return memcmp(at, text, n) == 0;
  for (size_t i = 0; i < n; ++i)
    if (fold.map[at[i]] != fold.map[text[i]]) return false;
  return true;
}

}  // namespace

int16_t find_in_line(const char* line, int16_t from) {
  if (find_len <= 0) return -1;
  const auto* s = reinterpret_cast<const unsigned char*>(line);
  const auto* text = reinterpret_cast<const unsigned char*>(find_text);
  const size_t n = size_t(find_len);
  const size_t len = strlen(line);
  if (from < 0) from = 0;
  if (len < n) return -1;
  const size_t last = len - n;  // no match can begin after this index
  const unsigned char first = case_sensitive ? text[0] : fold.map[text[0]];
  // Ignoring case, a letter matches two bytes; any other byte only itself.
  const bool plain_first = case_sensitive || !(first >= 'a' && first <= 'z');
  for (size_t p = size_t(from); p <= last; ++p) {
    if (plain_first) {
      const void* hit = memchr(s + p, first, last - p + 1);
      if (hit == nullptr) return -1;
      p = size_t(static_cast<const unsigned char*>(hit) - s);
    } else {
      while (p <= last && fold.map[s[p]] != first) ++p;
      if (p > last) return -1;
    }
    if (!equal_at(s + p + 1, text + 1, n - 1)) continue;
    if (whole_word && ((p > 0 && word_char(s[p - 1])) || word_char(s[p + n]))) continue;
    return int16_t(p);
  }
  return -1;
}
