#pragma once
// The find dialog and the full-text search over every file of the collection.
#include <cstdint>

extern char find_text[80];
extern int16_t find_len;
extern uint8_t case_sensitive;
extern uint8_t whole_word;
extern int16_t search_file;
extern int32_t search_line;
extern int32_t search_col;
// After a match, the number of characters it takes from search_col on (a
// pattern may take none): what the highlight covers and where the next
// search goes on from. The length of the find text for a literal.
extern int32_t match_len;
extern uint8_t match_found;
// A match has been found since the last find: a search that then finds
// nothing has no more matches, rather than none (--messages).
extern uint8_t match_seen;

// Where a search runs (--scope): the find dialog's last answer, and the
// Files lines it stands for, [scope_first, scope_end); scope_end -1: to the
// last. The whole collection unless the option asks.
enum SearchScope : uint8_t { SCOPE_ALL, SCOPE_SECTION, SCOPE_GROUP, SCOPE_FILE };
extern uint8_t search_scope;
extern int32_t scope_place;  // the section's or group's line, or the Files line, of the scope
extern int16_t scope_first;
extern int16_t scope_end;
// scope_end with -1 resolved to the count of Files.
int16_t scope_stop();
// The scope of a kind around Files line 'file' (the viewer's file), or
// around the selected lines of the lists when file is -1.
void set_search_scope(uint8_t kind, int16_t file);

// The find text, and its questions unless quick (or --quick-find) says
// the text alone decides; false when Esc cancelled it (--esc-cancels):
// then the text, its options and the position are as they were.
bool find_dialog(bool quick = false);
void search_next();
// The search run backwards: the last match before the position, files in
// the reverse of index order, with the same rules as search_next.
void search_prev();

// The find (F), quick find (/), next (N) and previous (P) commands of the
// key loop.
void find_command();
void quick_find_command();
void next_command();
void prev_command();
// After a search: the viewer shows the match (the focus on it, the match's
// line centred), or the status row says there is none (--messages).
void show_search_result();

// Recolours the matched characters in viewer row 'row', which shows line
// 'line'; does nothing when that line holds no match.
void highlight_match(uint8_t row, int32_t line);

// A match in a line: the index of its first character and one past its
// last; start -1 when there is none.
struct LineMatch {
  int32_t start = -1;
  int32_t end = -1;
};

// The first index at which find_text matches in line from 'from' on, with
// the current options (case_sensitive, whole_word); -1 if there is none.
int32_t find_in_line(const char* line, int32_t from);
// The first match in a text of len characters beginning at 'from' or after;
// the text may hold NULs (a line read whole).
LineMatch find_in_text(const char* text, int32_t len, int32_t from);
// The last match in the text beginning at an index below 'before'.
LineMatch find_last_in_text(const char* text, int32_t len, int32_t before);
// Where search_next begins to look in the line of the position: the first
// character after a start (search_col -1), else as the matcher goes on from
// the match at search_col (one past its first character for the literal).
int32_t search_resume_col();
// The matcher of the find text and options, as find_in_text uses it.
class Matcher;
const Matcher& search_matcher();
// Why the find text, taken as a pattern (--regex), does not compile; null
// when it does (or is no pattern). Such a text matches nothing.
const char* search_pattern_error();

// The clock the search asks for a key by (nanoseconds, CLOCK_MONOTONIC),
// and how many threads read files ahead of it (-1: as suits the machine,
// 0: none). Tests replace them.
extern int64_t (*search_clock_ns)();
extern int search_threads;

// Puts the search state back to its start values (tests, fuzzers).
void reset_search_state();
