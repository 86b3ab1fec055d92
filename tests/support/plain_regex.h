#pragma once
// The rule of a regular expression match, on a second engine (std::regex in
// its POSIX extended form, for the patterns both take): of the places from
// 'from' on, the first at which the pattern matches, and there the longest
// match; with whole words the longest whose neighbours (none at the line's
// ends) are no word characters. Case ignored: the C locale's, A to Z only.
#include <cstddef>
#include <string>

#include "index/text_match.h"

MatchSpan plain_regex_find(const std::string& pattern, bool ignore_case, bool whole_word,
                           const char* s, size_t len, size_t from);
