#pragma once
// Comparing a word of source text with a keyword, case folded (A to Z
// only), as the scanners of the languages that fold case do.
#include <cstring>
#include <string_view>

#include "collection/ascii_fold.h"

// Whether w is the keyword, which is given in lower case.
inline bool word_is(std::string_view w, const char* lower) {
  const size_t n = strlen(lower);
  if (w.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (ascii_lower(uint8_t(w[i])) != uint8_t(lower[i])) return false;
  return true;
}

// Whether a and b are equal, case folded.
inline bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(uint8_t(a[i])) != ascii_lower(uint8_t(b[i]))) return false;
  return true;
}
