#pragma once
// The second kind of matching: a regular expression, run by RE2 (linear
// time whatever the pattern and the line). Its bytes are code page 437 and
// taken one for one as Latin-1; ^ and $ hold at the ends of a stored line.
// Ignoring case folds A to Z only (each letter becomes [Aa]): bytes 80h to
// FFh match only themselves, as the literal search has it. \< and \> are
// word boundaries; a whole word is bounded as a literal's is. Of the
// matches that begin at the leftmost place, the longest is taken, as grep
// takes it; the next search goes on at its end (one past an empty match).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "index/text_match.h"

// The matcher of the n bytes of pattern, or null with why in *error (a
// pattern that does not compile, a back-reference, the (?i) flag).
std::unique_ptr<Matcher> make_regex_matcher(const char* pattern, size_t n, bool ignore_case,
                                            bool whole_word, std::string* error);
// The matcher of any of several patterns (grep's -e, each as grep takes
// it): a match of one of them. Each must compile on its own; *error names
// the first that does not (its number from 1, when there are several).
std::unique_ptr<Matcher> make_regex_matcher(const std::vector<std::string>& patterns,
                                            bool ignore_case, bool whole_word, std::string* error);

// The pattern that matches exactly the n bytes of text (for literals that
// the literal matcher cannot take: several at once, or longer ones).
std::string regex_quote(const char* text, size_t n);
