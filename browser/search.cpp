#include "browser/search.h"

#include <cstdio>
#include <cstring>

#include "browser/layout.h"
#include "browser/screen_clip.h"
#include "browser/screen_resize.h"
#include "browser/status_bar.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"

char find_text[80] = "";
int16_t find_len = 0;
uint8_t case_sensitive = 1;
uint8_t whole_word = 0;
int16_t search_file = -1;
int16_t search_line = 0;
int16_t search_col = 0;
uint8_t match_found = 0;

static constexpr uint8_t STATUS_ATTR = 0x70;
static constexpr uint8_t BUSY_ATTR = 0xF0;

void reset_search_state() {
  find_text[0] = '\0';
  find_len = 0;
  case_sensitive = 1;
  whole_word = 0;
  search_file = -1;
  search_line = 0;
  search_col = 0;
  match_found = 0;
}

// The status row of a running search, drawn again on the new last row after
// a resize.
static void draw_searching_row() {
  clear_screen_row(screen_rows, STATUS_ATTR);
  put_text(2, screen_rows, BUSY_ATTR, "Searching...");
  put_text(53, screen_rows, STATUS_ATTR, "(press ESC to abort search)");
  if (search_file < 0) return;
  char name[16];
  snprintf(name, sizeof name, "%-12s", viewer_name);
  put_text(15, screen_rows, STATUS_ATTR, name);
}

// A key that came during the search; a resize lays the screen out for the
// new size at once, and the search goes on at the new status row.
static uint16_t search_key() {
  const uint16_t key = scr_read_key();
  if (key == KEY_RESIZE && redraw_for_new_size()) draw_searching_row();
  return key;
}

// Set when the file the search has just loaded holds the text in none of
// its lines: they are then passed over without a scan each (still one key
// poll per line), which gives the same result as scanning them. The marker
// lines are always scanned.
static bool file_without_text = false;

// Moves on to the next file that can be opened; false at the end of the
// collection, where the position goes back to its start.
static bool next_file() {
  bool more = true;
  for (;;) {
    ++search_file;
    if (search_file >= window_table[WIN_FILES].count) {
      search_file = -1;
      more = false;
      break;
    }
    if (load_viewer_file(search_file)) break;
  }
  file_without_text = more && !viewer_lines_may_contain(find_text, find_len, !case_sensitive);
  char name[16];
  snprintf(name, sizeof name, "%-12s", viewer_name);
  put_text(15, screen_rows, STATUS_ATTR, name);
  search_line = 0;
  search_col = 0;
  return more;
}

void search_next() {
  clear_screen_row(screen_rows, STATUS_ATTR);
  put_text(2, screen_rows, BUSY_ATTR, "Searching...");
  put_text(53, screen_rows, STATUS_ATTR, "(press ESC to abort search)");

  const int16_t saved_kind = scr_mt_kind;
  scr_mt_kind = MT_OFF;
  const int16_t shown_before = viewer_file;
  if (search_file != -1 && search_file != viewer_file) load_viewer_file(search_file);

  match_found = 0;
  file_without_text = false;
  ++search_col;
  const Window& viewer = window_table[WIN_VIEWER];
  bool done = false;
  bool aborted = false;
  while (!done) {
    if (search_file == -1 || search_line >= viewer.count) done = !next_file();
    if (!done && search_line < viewer.count) {
      const char* line = viewer.lines[search_line];
      const bool owned = line != truncated_marker && line != not_found_marker;
      const int16_t at = file_without_text && owned ? -1 : find_in_line(line, search_col);
      if (at >= 0) {
        search_col = at;
        match_found = 1;
        done = true;
      }
    }
    if (!done) {
      search_col = 0;
      ++search_line;
    }
    if (scr_key_ready() && search_key() == KEY_ESC && !done) done = aborted = true;
  }
  // Resuming after an abort starts with the first character of the next
  // line, which the step past the last match would otherwise skip.
  if (aborted) search_col = -1;

  draw_status_bar();
  if (!match_found && current_window == WIN_VIEWER && viewer_file != shown_before &&
      shown_before >= 0)
    load_viewer_file(shown_before);
  scr_mt_kind = saved_kind;
}
