#pragma once
// What a run of the search shares between its parts (search_run.cpp) and
// the state it is given (search.cpp): one run, the key polls, the status row.
#include <cstdint>

#include "search/read_ahead.h"

// One run of a search. The position (search_file, search_line, search_col)
// always stands where a search that examines every line and asks for a key
// after each one could stand; Esc stops the search at the first such place
// after the key was read.
struct SearchRun {
  bool back;  // P: the last match before the position, files in the reverse of index order
  int64_t next_poll;
  bool esc;           // Esc was read: stop at the next place a search may stop
  bool can_stop;      // a line (or a whole file) has been examined since the start
  bool viewer_holds;  // the viewer holds search_file as loaded for this search
  char name[13];      // the file the search has reached, for the status row
  bool name_pending;  // not written yet
};
extern SearchRun search_run;

// The keyboard is asked this often while a search runs (nanoseconds).
constexpr int64_t SEARCH_POLL_NS = 1'000'000;

enum class End { MATCH, COLLECTION, ESC };

// The status row of a running search ("Searching...", the file reached).
void draw_searching_row();
void show_name();
// Asks for a key, writing the name of the file reached first. Keys other
// than Esc are dropped.
void poll_keys();
// Asks for a key when the clock says so; true when Esc stops the search here.
bool poll_and_stop();
// The search has reached Files line 'file', of this name.
void reached(int16_t file, const char* name);
// The verdict on file k of the read-ahead, asking for keys while it waits;
// false when Esc stops the search first.
bool take_file(int16_t k, AheadFile* f);
