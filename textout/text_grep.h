#pragma once
// --grep: the find command's search over the whole collection, on the
// search's own engine (the read-ahead and its pre-filter), with the find
// command's matching rules; every line that holds a match, in index order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "index/text_match.h"

// The longest text the find command takes.
constexpr size_t GREP_MAX_TEXT = 72;

// Called for a file that is there but could not be read in full: an archive
// member found damaged (its lines up to the damage were searched) or one
// that cannot be read at all, with why in words.
using GrepUnread = void (*)(void* context, int16_t file_line, const std::string& why);

struct GrepQuery {
  std::string text;  // bytes of code page 437, 1 to GREP_MAX_TEXT of them
  bool ignore_case = false;
  bool whole_word = false;
  int threads = -1;             // workers that read ahead; -1: as the search chooses
  GrepUnread unread = nullptr;  // given the context of grep_collection; null: not told
};

// Called for each stored line of a file (the truncated marker included)
// that holds a match: the Files line, the line's index in the viewer and its
// text (length bytes, not NUL-terminated). True to go on with the file's
// next lines, false for the next file.
using GrepFound = bool (*)(void* context, int16_t file_line, int32_t line, const char* text,
                           size_t length);

// Runs the search over the files of the loaded index, every Files line in
// order (a file that cannot be opened is passed over, told to
// query.unread when it is there but unreadable). A clean file read
// ahead whole (the pre-filter's proof: its stored lines are the bytes
// between its line feeds) is matched in its bytes, as the pre-filter
// matches; any other goes through the viewer loader and each of its
// lines is matched. Returns the number of lines found.
long grep_collection(const GrepQuery& query, GrepFound found, void* context);

// The matcher of the query's text and options.
std::unique_ptr<Matcher> grep_matcher(const GrepQuery& query);

// The matches in a line, each as the find and next commands go from one to
// the next (for a literal, overlapping ones too).
void grep_match_spans(const Matcher& m, const char* line, size_t length,
                      void (*at)(void* context, MatchSpan span), void* context);
