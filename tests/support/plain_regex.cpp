// The plain regular expression match: std::regex asked at each place.
#include "tests/support/plain_regex.h"

#include <map>
#include <regex>
#include <utility>

namespace {

bool word_char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

const std::regex& compiled(const std::string& pattern, bool ignore_case) {
  static std::map<std::pair<std::string, bool>, std::regex> cache;
  auto it = cache.find({pattern, ignore_case});
  if (it == cache.end()) {
    auto flags = std::regex::extended;
    if (ignore_case) flags |= std::regex::icase;
    it = cache.emplace(std::pair{pattern, ignore_case}, std::regex(pattern, flags)).first;
  }
  return it->second;
}

}  // namespace

MatchSpan plain_regex_find(const std::string& pattern, bool ignore_case, bool whole_word,
                           const char* s, size_t len, size_t from) {
  const std::regex& re = compiled(pattern, ignore_case);
  // Whether s[p, e) matches, told whether the line goes on before and after.
  auto matches = [&](size_t p, size_t e) {
    auto flags = std::regex_constants::match_default;
    if (p > 0) flags |= std::regex_constants::match_not_bol;
    if (e < len) flags |= std::regex_constants::match_not_eol;
    return std::regex_match(s + p, s + e, re, flags);
  };
  for (size_t p = from; p <= len; ++p) {
    if (whole_word && p > 0 && word_char(uint8_t(s[p - 1]))) continue;
    // The longest match at p (the POSIX rule), if any.
    std::cmatch m;
    auto flags = std::regex_constants::match_continuous;
    if (p > 0) flags |= std::regex_constants::match_not_bol;
    if (!std::regex_search(s + p, s + len, m, re, flags)) continue;
    const size_t longest = p + size_t(m.length(0));
    if (!whole_word) return {p, longest};
    for (size_t e = longest + 1; e-- > p;) {
      if (e < len && word_char(uint8_t(s[e]))) continue;
      if (matches(p, e)) return {p, e};
    }
  }
  return {};
}
