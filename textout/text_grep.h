#pragma once
// --grep: the find command's search over the whole collection, on the
// search's own engine (the read-ahead and its pre-filter), with the find
// command's matching rules; every line that holds a match, in index order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "index/text_match.h"

// The longest text the find command takes.
constexpr size_t GREP_MAX_TEXT = 72;

// Called for a file that is there but could not be read in full: an archive
// member found damaged (its lines up to the damage were searched) or one
// that cannot be read at all, with why in words.
using GrepUnread = void (*)(void* context, int16_t file_line, const std::string& why);

// A stored line of a file (the truncated marker included) that holds a
// match.
struct GrepHit {
  int16_t file_line;  // the Files line
  int32_t piece;      // the line's index in the viewer
  int32_t line;       // the file's line it holds or a piece of, from 0 (viewer_file_line)
  const char* text;   // length bytes, not NUL-terminated
  size_t length;
};
// What the search does after a hit: the file's next lines, the next file,
// or nothing more (the output failed).
enum GrepNext : uint8_t { GREP_ON, GREP_NEXT_FILE, GREP_STOP };

// What the hits of one file make: the caller's output for them, made on
// whichever thread read the file, and then handed over in index order.
struct GrepFileOut {
  std::string text;
  long lines = 0;          // file lines with a hit: the pieces of one line count once
  int32_t last_line = -1;  // the file's line of the last hit
  std::string head;        // the caller's: what each of its lines begins with
};
// Called for each stored line of a file that holds a match, in order, on
// any thread (several at once, each with its own file): adds what the hit
// makes to *out; GREP_STOP is taken as GREP_NEXT_FILE.
using GrepFound = GrepNext (*)(const void* context, const GrepHit& hit, GrepFileOut* out);
// Called on the calling thread for each file with hits, in index order,
// with what they made: false stops the search.
using GrepDone = bool (*)(void* context, int16_t file_line, GrepFileOut* out);

// What -v and the context lines need besides: each stored line of the
// files read that holds no match, told in its place among the hits, on the
// calling thread (null: not told; with it every file is matched there),
// and every file read, not only those that may hold a match. A file then
// goes to done also without a hit.
struct GrepEveryLine {
  GrepFound other = nullptr;
  bool every_file = false;
};

struct GrepQuery {
  std::string text;  // bytes of code page 437, 1 to GREP_MAX_TEXT of them
  // Or the patterns of -e (any of them matches), as bytes of code page 437,
  // of any length; text is then not used.
  std::vector<std::string> patterns;
  bool regex = false;  // -E: the patterns are regular expressions; else literals
  bool ignore_case = false;
  bool whole_word = false;
  int threads = -1;             // workers that read ahead; -1: as the search chooses
  int16_t first_file = 0;       // the Files lines searched: [first_file, end_file)
  int16_t end_file = -1;        // -1: to the last
  GrepUnread unread = nullptr;  // given the context of grep_collection; null: not told
  GrepEveryLine every;
  // Called on the calling thread after each file and, while it waits for
  // the next, about once a millisecond; false stops the search there (a
  // browser's key poll). Null: never.
  bool (*poll)(void* context) = nullptr;
};

// Runs the search over the files of the loaded index, every Files line in
// order (a file that cannot be opened is passed over, told to
// query.unread when it is there but unreadable). A clean file read
// ahead whole (the pre-filter's proof: its stored lines are the bytes
// between its line feeds) is matched in its bytes, as the pre-filter
// matches; any other goes through the viewer loader and each of its
// lines is matched. Returns the number of lines found.
long grep_collection(const GrepQuery& query, GrepFound found, GrepDone done, void* context);

// The matcher of the query's text and options; null, with why in *error,
// for a pattern that does not compile.
std::unique_ptr<Matcher> grep_matcher(const GrepQuery& query, std::string* error = nullptr);

// The matches in a line, each as the find and next commands go from one to
// the next (for a literal, overlapping ones too).
void grep_match_spans(const Matcher& m, const char* line, size_t length,
                      void (*at)(void* context, MatchSpan span), void* context);
