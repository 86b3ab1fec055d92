// The run of a search, forwards (N) or backwards (P): the rest of the file
// it stands in, then the files after it in index order (or before it, last
// first), read ahead; the key polls and the status row while it runs.
//
// The position after it ends: a match, its first character (search_col)
// and its length (match_len); the end or the start of the collection:
// search_file -1 (the next N begins with the first file, the next P with the
// last); Esc: the line after the last one examined (forwards; a file passed
// over on its bytes alone counts as examined to its end), or that line
// itself (backwards, so that the next P goes on with the line above it), with
// search_col -1, so that the next N begins at that line's first character.
#include "browser/search_run.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "browser/layout.h"
#include "browser/screen_resize.h"
#include "browser/search.h"
#include "browser/status_bar.h"
#include "index/text_match.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "search/read_ahead.h"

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

void poll_keys() {
  if (search_run.name_pending) show_name();
  if (scr_key_ready() && search_key() == KEY_ESC) search_run.esc = true;
  search_run.next_poll = search_clock_ns() + SEARCH_POLL_NS;
}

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
      search_run.next_poll = search_clock_ns() + SEARCH_POLL_NS;  // only waits from here on
  }
  return true;
}

namespace {

// Where the search stands when it has examined every line of the viewer's
// file: after the last (after line 0 of a file without lines), or before
// the first when going backwards.
int32_t past_every_line() {
  if (search_run.back) return -1;
  const int32_t count = window_table[WIN_VIEWER].count;
  return count > 0 ? count : 1;
}

// Scans the viewer's lines from search_line on, towards the search's end of
// the file; in the first of them only the places from index 'col' on
// (backwards: before it). With text_absent the lines the file holds cannot
// match and only the marker lines are looked at (of those, the ones that are
// matched at all: viewer_line_matched). True when the search ends here (a
// match, or Esc).
bool scan_viewer(int32_t col, bool text_absent, End* end) {
  const Window& viewer = window_table[WIN_VIEWER];
  const bool back = search_run.back;
  while (back ? search_line >= 0 : search_line < viewer.count) {
    const char* line = viewer.lines[search_line];
    LineMatch at;
    if ((!text_absent || is_viewer_marker(line)) && viewer_line_matched(line)) {
      const int32_t len = viewer_line_length(search_line);
      at = back ? find_last_in_text(line, len, col) : find_in_text(line, len, col);
    }
    if (at.start >= 0) {
      search_col = at.start;
      match_len = at.end - at.start;
      *end = End::MATCH;
      return true;
    }
    col = back ? INT32_MAX : 0;
    search_line += back ? -1 : 1;
    search_run.can_stop = true;
    if (poll_and_stop()) {
      *end = End::ESC;
      return true;
    }
  }
  return false;
}

// The files the search goes on with, read ahead in the order it takes them:
// those after search_file, or (backwards) those before it, all of them
// when it stands at an end of the collection. Returns how the search ended.
End search_files() {
  const bool back = search_run.back;
  // The Files lines of the scope: the whole collection unless --scope asks.
  const int16_t first = scope_first, stop = scope_stop();
  const int16_t from = back ? int16_t((search_file == -1 ? stop : search_file) - 1)
                            : int16_t(search_file == -1 ? first : search_file + 1);
  const int16_t count = back ? int16_t(from - first + 1) : int16_t(stop - from);
  if (count <= 0) return End::COLLECTION;
  auto file_at = [&](int16_t j) { return int16_t(back ? from - j : from + j); };
  const int threads = search_threads >= 0 ? search_threads : read_ahead_default_threads();
  const std::unique_ptr<char[][13]> names(new char[size_t(count)][13]);
  for (int16_t j = 0; j < count; ++j) file_line_name(file_at(j), names[j]);
  // A matcher of lines (a pattern) is given the bytes of clean files line
  // by line, so that the workers prove files with and without matches.
  const Matcher& matcher = search_matcher();
  const ByLinesMatcher by_lines(matcher);
  read_ahead_start(matcher.finds_in_bytes() ? matcher : static_cast<const Matcher&>(by_lines),
                   viewer_kept_text(), names.get(), 0, count, threads);
  int16_t last_tried = -1;
  bool viewer_is_last_tried = false;
  End end = End::COLLECTION;
  for (int16_t j = 0; j < count; ++j) {
    const int16_t k = file_at(j);
    AheadFile f;
    if (!take_file(j, &f)) {
      end = End::ESC;
      break;
    }
    last_tried = k;
    viewer_is_last_tried = false;
    if (f.kind == AHEAD_MISSING) continue;
    if (f.kind == AHEAD_NONE) {
      // Every line of it examined, none matching.
      reached(k, names[j]);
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
    if (window_table[WIN_VIEWER].count == 0) {
      // A file without lines still takes one pass of the search.
      search_line = past_every_line();
      search_run.can_stop = true;
      if (poll_and_stop()) {
        end = End::ESC;
        break;
      }
      continue;
    }
    search_line = back ? window_table[WIN_VIEWER].count - 1 : 0;
    const bool absent = f.kind == AHEAD_UNSURE && !viewer_lines_may_contain(search_matcher());
    if (scan_viewer(back ? INT32_MAX : 0, absent, &end)) break;
  }
  read_ahead_stop();
  if (end == End::COLLECTION && last_tried >= 0 && !viewer_is_last_tried) {
    // The viewer ends with the last file the search tried, as when every
    // file goes through it.
    load_viewer_file(last_tried);
  }
  return end;
}

// The search in one direction, from the position on.
void run_search(bool back) {
  search_run = SearchRun{};
  search_run.back = back;
  draw_searching_row();

  const int16_t saved_kind = scr_mt_kind;
  scr_mt_kind = MT_OFF;
  const int16_t shown_before = viewer_file;
  if (search_file != -1 && search_file != viewer_file) load_viewer_file(search_file);

  match_found = 0;
  search_run.next_poll = search_clock_ns() + SEARCH_POLL_NS;
  search_run.viewer_holds = search_file != -1;
  End end = End::COLLECTION;
  if (search_file != -1) {
    // The rest of the file the search stands in: forwards from the place
    // after the last match (or the line's first character); backwards the
    // places before the position, and a position below the last line (its
    // file is shorter now) begins with the last.
    int32_t col = back ? search_col : (search_col = search_resume_col());
    if (back && search_line >= window_table[WIN_VIEWER].count) {
      search_line = window_table[WIN_VIEWER].count - 1;
      col = INT32_MAX;
    }
    if (!scan_viewer(col, false, &end)) end = search_files();
  } else {
    end = search_files();
  }

  if (end == End::ESC) {
    if (!search_run.viewer_holds) {
      // The file was passed over on its bytes alone: the viewer gets it.
      load_viewer_file(search_file);
      search_line = past_every_line();
    }
    if (back) search_line = search_line + 1 > 0 ? search_line + 1 : 0;
    // Resuming after an abort starts with the first character of a line,
    // which the step past the last match would otherwise skip.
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

}  // namespace

void search_next() { run_search(false); }

void search_prev() { run_search(true); }
