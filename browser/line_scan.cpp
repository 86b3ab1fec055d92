// The scan of one viewer line with the search's matcher.
#include <cstring>
#include <memory>
#include <string>

#include "browser/search.h"
#include "browser/view_options.h"
#include "index/regex_match.h"
#include "index/text_match.h"

namespace {

// The matcher of the find text as last prepared, made again when the text
// or the options have changed since. A pattern that does not compile
// matches nothing, and says why.
std::unique_ptr<Matcher> prepared;
std::string prepared_error;
char prepared_from[80];
int16_t prepared_len = -1;
uint8_t prepared_case = 2, prepared_word = 2, prepared_regex = 2;

const Matcher& current_matcher() {
  if (prepared_len != find_len || prepared_case != case_sensitive || prepared_word != whole_word ||
      prepared_regex != view_options.regex ||
      memcmp(prepared_from, find_text, size_t(find_len)) != 0) {
    prepared_error.clear();
    if (view_options.regex && find_len > 0)
      prepared = make_regex_matcher(find_text, size_t(find_len), !case_sensitive, whole_word,
                                    &prepared_error);
    else
      prepared = std::make_unique<LiteralMatcher>(find_text, size_t(find_len), !case_sensitive,
                                                  whole_word);
    if (prepared == nullptr) prepared = std::make_unique<LiteralMatcher>();
    memcpy(prepared_from, find_text, size_t(find_len));
    prepared_len = find_len;
    prepared_case = case_sensitive;
    prepared_word = whole_word;
    prepared_regex = view_options.regex;
  }
  return *prepared;
}

bool nothing_to_find() { return find_len <= 0 || size_t(find_len) >= sizeof find_text; }

LineMatch line_match(MatchSpan m) {
  if (!m.found()) return {};
  return {int32_t(m.start), int32_t(m.end)};
}

}  // namespace

const Matcher& search_matcher() { return current_matcher(); }

const char* search_pattern_error() {
  current_matcher();
  return prepared_error.empty() ? nullptr : prepared_error.c_str();
}

int32_t find_in_line(const char* line, int32_t from) {
  return find_in_text(line, int32_t(strlen(line)), from).start;
}

LineMatch find_in_text(const char* text, int32_t len, int32_t from) {
  if (nothing_to_find()) return {};
  if (from < 0) from = 0;
  // A position past the end of the line (its file changed on disk since the
  // last match) has nothing left to look at.
  if (len < 0 || from > len) return {};
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  return line_match(current_matcher().find(s, size_t(len), size_t(from), size_t(len) + 1));
}

LineMatch find_last_in_text(const char* text, int32_t len, int32_t before) {
  if (nothing_to_find() || len < 0 || before < 0) return {};
  // A match may be empty at the line's end.
  const size_t limit = before > len ? size_t(len) + 1 : size_t(before);
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  return line_match(current_matcher().find_last(s, size_t(len), limit));
}

int32_t search_resume_col() {
  if (search_col < 0) return 0;
  const size_t start = size_t(search_col);
  return int32_t(current_matcher().next_from({start, start + size_t(match_len)}));
}
