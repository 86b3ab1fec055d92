#include <cstring>

#include "browser/search.h"
#include "index/ascii_fold.h"

// Finds the candidates for the first character with strchr (or, ignoring
// case, a scan of folded bytes) instead of comparing at every index; the
// result is the same first match that comparing at every index gives.

namespace {

bool word_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Compares the rest of a candidate byte by byte, stopping at the first
// difference: the line's NUL differs from every byte of the text, so the
// comparison never runs past the end of the line.
bool equal_rest(const unsigned char* at, const unsigned char* text, size_t n) {
  if (case_sensitive) {
    for (size_t i = 0; i < n; ++i)
      if (at[i] != text[i]) return false;
  } else {
    for (size_t i = 0; i < n; ++i)
      if (ascii_lower(at[i]) != ascii_lower(text[i])) return false;
  }
  return true;
}

}  // namespace

int16_t find_in_line(const char* line, int16_t from) {
  if (find_len <= 0) return -1;
  if (from < 0) from = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(line);
  const auto* text = reinterpret_cast<const unsigned char*>(find_text);
  const size_t n = size_t(find_len);
  // A position past the end of the line (its file changed on disk since the
  // last match) has nothing left to look at.
  if (memchr(s, '\0', size_t(from)) != nullptr) return -1;
  const unsigned char first = case_sensitive ? text[0] : ascii_lower(text[0]);
  // Ignoring case, a letter matches two bytes; any other byte only itself.
  const bool plain_first = case_sensitive || !(first >= 'a' && first <= 'z');
  for (const unsigned char* p = s + from;; ++p) {
    if (plain_first) {
      p = reinterpret_cast<const unsigned char*>(strchr(reinterpret_cast<const char*>(p), first));
      if (p == nullptr) return -1;
    } else {
      while (*p != 0 && ascii_lower(*p) != first) ++p;
      if (*p == 0) return -1;
    }
    if (!equal_rest(p + 1, text + 1, n - 1)) continue;
    if (whole_word && ((p > s && word_char(p[-1])) || word_char(p[n]))) continue;
    return int16_t(p - s);
  }
}
