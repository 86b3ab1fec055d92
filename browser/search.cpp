// The full-text search over the files of the collection in index order.
#include "browser/search.h"

#include <time.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "browser/screen_resize.h"
#include "browser/search_run.h"
#include "browser/status_bar.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "search/read_ahead.h"

char find_text[80] = "";
int16_t find_len = 0;
uint8_t case_sensitive = 1;
uint8_t whole_word = 0;
int16_t search_file = -1;
int32_t search_line = 0;
int32_t search_col = 0;
uint8_t match_found = 0;
uint8_t match_seen = 0;

static int64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);  // from the vDSO: no system call
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t (*search_clock_ns)() = monotonic_ns;
int search_threads = -1;

// The keyboard is asked this often while the search runs.
static constexpr int64_t POLL_NS = SEARCH_POLL_NS;

void reset_search_state() {
  find_text[0] = '\0';
  find_len = 0;
  case_sensitive = 1;
  whole_word = 0;
  search_file = -1;
  search_line = 0;
  search_col = 0;
  match_found = 0;
  match_seen = 0;
}

SearchRun search_run;

void show_name() {
  draw_search_file(search_run.name);
  search_run.name_pending = false;
}

// The status row of a running search, drawn again on the new last row after
// a resize.
void draw_searching_row() {
  draw_search_row(search_run.name);
  search_run.name_pending = false;
}

// A key that came during the search; a resize lays the screen out for the
// new size at once, and the search goes on at the new status row.
static uint16_t search_key() {
  const uint16_t key = scr_read_key();
  if (key == KEY_RESIZE && redraw_for_new_size()) draw_searching_row();
  return key;
}

// Asks for a key, writing the name of the file reached first. Keys other
// than Esc are dropped.
void poll_keys() {
  if (search_run.name_pending) show_name();
  if (scr_key_ready() && search_key() == KEY_ESC) search_run.esc = true;
  search_run.next_poll = search_clock_ns() + POLL_NS;
}

// True when Esc stops the search here.
bool poll_and_stop() {
  if (!search_run.esc && search_clock_ns() >= search_run.next_poll) poll_keys();
  return search_run.esc && search_run.can_stop;
}

void reached(int16_t file, const char* name) {
  search_file = file;
  snprintf(search_run.name, sizeof search_run.name, "%s", name);
  search_run.name_pending = true;
}

bool take_file(int16_t k, AheadFile* f) {
  while (!read_ahead_take(k, f, search_run.next_poll)) {
    if (poll_and_stop()) return false;
    if (search_run.esc)
      search_run.next_poll = search_clock_ns() + POLL_NS;  // only waits from here on
  }
  return true;
}

namespace {

// Scans the viewer's lines from search_line, search_col on. Returns true
// when the search ends here (a match, or Esc).
bool scan_viewer(bool text_absent, End* end) {
  const Window& viewer = window_table[WIN_VIEWER];
  while (search_line < viewer.count) {
    const char* line = viewer.lines[search_line];
    const bool owned = !is_viewer_marker(line);
    const int32_t at = (text_absent && owned) || !viewer_line_matched(line)
                           ? -1
                           : find_in_text(line, viewer_line_length(search_line), search_col);
    if (at >= 0) {
      search_col = at;
      *end = End::MATCH;
      return true;
    }
    search_col = 0;
    ++search_line;
    search_run.can_stop = true;
    if (poll_and_stop()) {
      *end = End::ESC;
      return true;
    }
  }
  return false;
}

// A file without lines still takes one pass of the search.
bool pass_empty_file(End* end) {
  search_line = 1;
  search_run.can_stop = true;
  if (!poll_and_stop()) return false;
  *end = End::ESC;
  return true;
}

// The files after search_file, read ahead. Returns how the search ended.
End search_files() {
  const int16_t files = window_table[WIN_FILES].count;
  int16_t k = int16_t(search_file + 1);
  if (k >= files) return End::COLLECTION;
  const int threads = search_threads >= 0 ? search_threads : read_ahead_default_threads();
  const std::unique_ptr<char[][13]> names(new char[size_t(files - k)][13]);
  for (int16_t j = k; j < files; ++j) file_line_name(j, names[j - k]);
  read_ahead_start(search_match_text(), viewer_kept_text(), names.get(), k, files, threads);
  int16_t last_tried = -1;
  bool viewer_is_last_tried = false;
  End end = End::COLLECTION;
  for (; k < files; ++k) {
    AheadFile f;
    if (!take_file(k, &f)) {
      end = End::ESC;
      break;
    }
    last_tried = k;
    viewer_is_last_tried = false;
    if (f.kind == AHEAD_MISSING) continue;
    if (f.kind == AHEAD_NONE) {
      // Every line of it examined, none matching.
      char name[13];
      file_line_name(k, name);
      reached(k, name);
      search_run.viewer_holds = false;
      search_run.can_stop = true;
      if (poll_and_stop()) {
        end = End::ESC;
        break;
      }
      continue;
    }
    viewer_is_last_tried = true;
    search_run.viewer_holds = false;
    if (!load_viewer_bytes(k, f.bytes)) continue;
    reached(k, viewer_name);
    search_run.viewer_holds = true;
    search_line = 0;
    search_col = 0;
    if (window_table[WIN_VIEWER].count == 0) {
      if (pass_empty_file(&end)) break;
      continue;
    }
    const bool absent =
        f.kind == AHEAD_UNSURE && !viewer_lines_may_contain(find_text, find_len, !case_sensitive);
    if (scan_viewer(absent, &end)) break;
  }
  read_ahead_stop();
  if (end == End::COLLECTION && last_tried >= 0 && !viewer_is_last_tried) {
    // The viewer ends with the last file the search tried, as when every
    // file goes through it.
    load_viewer_file(last_tried);
  }
  return end;
}

}  // namespace

void search_next() {
  search_run = SearchRun{};
  draw_searching_row();

  const int16_t saved_kind = scr_mt_kind;
  scr_mt_kind = MT_OFF;
  const int16_t shown_before = viewer_file;
  if (search_file != -1 && search_file != viewer_file) load_viewer_file(search_file);

  match_found = 0;
  ++search_col;
  search_run.next_poll = search_clock_ns() + POLL_NS;
  search_run.viewer_holds = search_file != -1;
  End end = End::COLLECTION;
  // The rest of the file the search stands in, then the files after it.
  if (search_file == -1 || !scan_viewer(false, &end)) end = search_files();

  if (end == End::ESC) {
    if (!search_run.viewer_holds) {
      // The file was passed over on its bytes alone: the viewer gets it, and
      // the search stands after its last line.
      load_viewer_file(search_file);
      const int32_t count = window_table[WIN_VIEWER].count;
      search_line = count > 0 ? count : 1;
    }
    // Resuming after an abort starts with the first character of the next
    // line, which the step past the last match would otherwise skip.
    search_col = -1;
  } else {
    if (end == End::MATCH) {
      match_found = 1;
    } else {
      search_file = -1;
      search_line = 0;
      search_col = 0;
      snprintf(search_run.name, sizeof search_run.name, "%s", viewer_name);
      search_run.name_pending = true;
    }
    // The last poll, after the match line or at the end of the collection.
    poll_keys();
  }

  draw_status_bar();
  if (!match_found && current_window == WIN_VIEWER && viewer_file != shown_before &&
      shown_before >= 0)
    load_viewer_file(shown_before);
  scr_mt_kind = saved_kind;
}
