#pragma once
// What a match of the find text is, in one place: when two bytes are equal
// (exactly, or with A to Z taken as a to z), what a word character is, and
// when a match stands as a whole word; and the Matcher, the one interface
// through which the line scan, the text pool's "may contain" test, the file
// pre-filter and --grep find matches, so that they cannot disagree. The
// literal matcher is its first kind: a search of a byte range for the first
// match that is linear in the range's length whatever the text and the bytes.
#include <cstddef>
#include <cstdint>

#include "collection/ascii_fold.h"

// Letters A to Z and a to z, digits and '_'; bytes 80h to FFh are none.
inline bool match_word_char(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The form in which two bytes are compared: ignoring case only A to Z fold.
inline uint8_t match_fold(uint8_t c, bool ignore_case) { return ignore_case ? ascii_lower(c) : c; }

// A whole word: the byte before the match (none at the start of the line)
// and the byte after it (none at its end) are not word characters.
inline bool match_word_bounds(const uint8_t* before, const uint8_t* after) {
  return (before == nullptr || !match_word_char(*before)) &&
         (after == nullptr || !match_word_char(*after));
}

// A literal text prepared for searching. At most 80 bytes. The literal
// matcher's own form, and the form of what a matcher requires (below).
struct MatchText {
  uint8_t text[80];  // in compared form (folded when ignoring case)
  uint8_t n;         // 0: nothing matches
  bool ignore_case;
  bool whole_word;
  uint8_t anchor;    // a second index whose byte the candidate scan tests
  uint8_t fail[80];  // the longest proper border of text[0..i], for the linear scan
};

// Prepares text (n bytes, n <= 80) with the options.
void match_prepare(MatchText* m, const char* text, size_t n, bool ignore_case, bool whole_word);

// Whether the n bytes of the text equal the bytes at s (n readable, or a NUL
// before the end, which differs from every byte of a text).
bool match_equal_at(const MatchText& m, const uint8_t* s);

// The first index p in [from, to) at which the text matches inside s[0..len),
// p + n <= len; with whole_word the bytes s[p - 1] and s[p + n] are the
// neighbours where they lie in [0, len), none otherwise. SIZE_MAX if there is
// none. Linear in to - from: candidates come from a vector scan for two of
// the text's bytes, and if verifying them costs too much the rest is done by
// a scan that never looks at a byte twice.
size_t match_find(const MatchText& m, const uint8_t* s, size_t len, size_t from, size_t to);

// The number of bytes of the prepared text (0: nothing matches).
inline size_t match_text_length(const MatchText& m) { return m.n; }
// Whether the prepared text holds a CR or a line feed, which no stored line
// holds.
bool match_text_holds_line_end(const MatchText& m);

// A match: the bytes [start, end) of the text searched. A pattern may match
// no byte (start == end); start is SIZE_MAX when there is no match.
struct MatchSpan {
  size_t start = SIZE_MAX;
  size_t end = SIZE_MAX;
  bool found() const { return start != SIZE_MAX; }
};

// What every match must contain, for the tests that pass over text without
// matching it line by line (the pre-filter, the text pool): one of count
// literals (each at least one byte, each with its own case rule, none with
// whole-word bounds). known false: nothing is known, any text may hold a
// match; known with count 0: nothing matches. The literals belong to the
// matcher and live as long as it; one longer than a MatchText holds may
// stand as its first 80 bytes, which every match that holds it holds too.
struct MatchRequired {
  bool known = false;
  const MatchText* any_of = nullptr;
  size_t count = 0;
};

// Whether one of the required literals begins at an index in [from, to) of
// s[0, len), as far as the bytes of stored lines can hold it: a literal with
// a line end is in no stored line, and so never looked for (this holds also
// for bytes that keep the line feeds between the lines). True if one of
// them is empty.
bool match_required_in(const MatchRequired& r, const uint8_t* s, size_t len, size_t from,
                       size_t to);

// A way of matching lines. A matcher never changes once made, and its calls
// may run on several threads at once.
class Matcher {
 public:
  virtual ~Matcher() = default;
  // The first match in s[0, len) that begins at an index in [from, to) (to
  // may lie past len: no limit but the text's), the bytes before from and
  // after the match counting as its surroundings (whole words, anchors).
  virtual MatchSpan find(const uint8_t* s, size_t len, size_t from, size_t to) const = 0;
  // Where the search for the next match goes on after match m: one past
  // its start for a literal (the search of the find and next commands, which
  // also finds matches that overlap), its end for a pattern (one past an
  // empty match, as grep and less do).
  virtual size_t next_from(MatchSpan m) const = 0;
  // What every match must contain (MatchRequired, above).
  virtual MatchRequired required() const = 0;
  // True when matching a clean file's bytes (its stored lines with the line
  // feeds between them, each CR of a CR LF before its line feed) finds
  // exactly the matches of its stored lines, at the same places: no match
  // can take in or depend on a line end. The pre-filter and --grep then
  // match the bytes of such a file instead of its lines.
  virtual bool finds_in_bytes() const = 0;
  // For a matcher that finds in bytes: the most bytes a match takes, so
  // that bytes that come in piece by piece can be searched as far as a match
  // and the byte after it are there.
  virtual size_t longest_match() const = 0;

  // For a matcher that finds only in lines, given the bytes of several
  // (ByLinesMatcher): a place at or after 'from' such that no line before
  // the one it stands in holds a match beginning at 'from' or later;
  // SIZE_MAX if none does. 'from' itself, when nothing faster is known.
  virtual size_t lines_from(const uint8_t* /*s*/, size_t /*len*/, size_t from) const {
    return from;
  }

  // The last match that begins before index 'before', of the matches that
  // follow one another from the first by next_from; the whole walk reads the
  // text once.
  MatchSpan find_last(const uint8_t* s, size_t len, size_t before) const;
};

// The find command's text, compared at every index of the line.
class LiteralMatcher final : public Matcher {
 public:
  // Nothing matches.
  LiteralMatcher();
  // The n bytes of text (more than 80: nothing matches).
  LiteralMatcher(const char* text, size_t n, bool ignore_case, bool whole_word);

  MatchSpan find(const uint8_t* s, size_t len, size_t from, size_t to) const override;
  size_t next_from(MatchSpan m) const override { return m.start + 1; }
  MatchRequired required() const override;
  bool finds_in_bytes() const override { return !match_text_holds_line_end(text_); }
  size_t longest_match() const override { return text_.n; }

 private:
  MatchText text_;
  MatchText loose_;  // the same without whole-word bounds: what every match contains
};

// A matcher that finds only in lines (finds_in_bytes false), made to find
// in a clean file's bytes (never in stored lines): each line matched on its
// own, without its line feed and the CR before it, as its stored line is; the lines without one
// of the literals every match holds are passed over unmatched. The
// matcher it is given must outlive it.
class ByLinesMatcher final : public Matcher {
 public:
  explicit ByLinesMatcher(const Matcher& line) : line_(line) {}

  MatchSpan find(const uint8_t* s, size_t len, size_t from, size_t to) const override;
  size_t next_from(MatchSpan m) const override { return line_.next_from(m); }
  MatchRequired required() const override { return line_.required(); }
  bool finds_in_bytes() const override { return true; }
  // A match is known only once the whole file is there.
  size_t longest_match() const override { return SIZE_MAX / 4; }

 private:
  const Matcher& line_;
};
