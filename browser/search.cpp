// The search state: the find text and options, the position, the clock the
// search polls the keyboard by.
#include "browser/search.h"

#include <time.h>

#include "index/window_table.h"

char find_text[80] = "";
int16_t find_len = 0;
uint8_t case_sensitive = 1;
uint8_t whole_word = 0;
int16_t search_file = -1;
int32_t search_line = 0;
int32_t search_col = 0;
int32_t match_len = 0;
uint8_t match_found = 0;
uint8_t match_seen = 0;
uint8_t search_scope = SCOPE_ALL;
int32_t scope_place = 0;
int16_t scope_first = 0;
int16_t scope_end = -1;

int16_t scope_stop() { return scope_end < 0 ? int16_t(window_table[WIN_FILES].count) : scope_end; }

void set_search_scope(uint8_t kind, int16_t file) {
  search_scope = kind;
  scope_first = 0;
  scope_end = -1;
  const Window& files = window_table[WIN_FILES];
  int32_t entry = file;
  if (entry < 0) {
    // The lists' selection: an empty range of Files selects no entry.
    const bool none = files.cursor < files.range_start || files.cursor >= files.range_end;
    entry = none ? files.count : files.cursor;
  }
  const int32_t group = file >= 0 ? parent_line(WIN_GROUPS, file) : window_table[WIN_GROUPS].cursor;
  const int32_t section =
      file >= 0 ? parent_line(WIN_SECTIONS, group) : window_table[WIN_SECTIONS].cursor;
  switch (kind) {
    case SCOPE_SECTION:
      scope_place = section;
      section_files(section, &scope_first, &scope_end);
      break;
    case SCOPE_GROUP:
      scope_place = group;
      group_files(group, &scope_first, &scope_end);
      break;
    case SCOPE_FILE:
      entry_files(entry, &scope_first, &scope_end);
      scope_place = scope_first;
      break;
    default: scope_place = 0; break;
  }
}

static int64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);  // from the vDSO: no system call
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t (*search_clock_ns)() = monotonic_ns;
int search_threads = -1;

void reset_search_state() {
  find_text[0] = '\0';
  find_len = 0;
  case_sensitive = 1;
  whole_word = 0;
  search_file = -1;
  search_line = 0;
  search_col = 0;
  match_len = 0;
  match_found = 0;
  match_seen = 0;
  search_scope = SCOPE_ALL;
  scope_place = 0;
  scope_first = 0;
  scope_end = -1;
}
