// The search run backwards (P): the last match before the position, in the
// files before it in the reverse of index order, read ahead in that order.
//
// The position after it ends: a match as for the search forwards; the start
// of the collection: search_file -1 (the next P begins with the last file,
// the next N with the first); Esc: the line examined last, with search_col
// -1, so that the next P goes on with the line above it and the next N
// begins at that line's first character.
#include <climits>
#include <cstdio>
#include <memory>

#include "browser/layout.h"
#include "browser/search.h"
#include "browser/search_run.h"
#include "browser/status_bar.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"

namespace {

// Scans the viewer's lines from search_line up to its first, in the first
// of them only before index 'before'. True when the search ends here.
bool scan_viewer_back(int32_t before, bool text_absent, End* end) {
  const Window& viewer = window_table[WIN_VIEWER];
  while (search_line >= 0) {
    const char* line = viewer.lines[search_line];
    const bool owned = !is_viewer_marker(line);
    const int32_t at = (text_absent && owned) || !viewer_line_matched(line)
                           ? -1
                           : find_last_in_text(line, viewer_line_length(search_line), before);
    if (at >= 0) {
      search_col = at;
      *end = End::MATCH;
      return true;
    }
    before = INT32_MAX;
    --search_line;
    search_run.can_stop = true;
    if (poll_and_stop()) {
      *end = End::ESC;
      return true;
    }
  }
  return false;
}

// The files before search_file (all of them after the start of the
// collection), last first.
End search_files_back() {
  const int16_t last =
      int16_t((search_file == -1 ? window_table[WIN_FILES].count : search_file) - 1);
  if (last < 0) return End::COLLECTION;
  const int threads = search_threads >= 0 ? search_threads : read_ahead_default_threads();
  // The read-ahead goes through its names in order: they are given last first.
  const int16_t files = int16_t(last + 1);
  const std::unique_ptr<char[][13]> names(new char[size_t(files)][13]);
  for (int16_t j = 0; j < files; ++j) file_line_name(int16_t(last - j), names[j]);
  read_ahead_start(search_match_text(), viewer_kept_text(), names.get(), 0, files, threads);
  int16_t last_tried = -1;
  bool viewer_is_last_tried = false;
  End end = End::COLLECTION;
  for (int16_t j = 0; j < files; ++j) {
    const int16_t k = int16_t(last - j);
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
      search_line = -1;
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
    search_line = window_table[WIN_VIEWER].count - 1;
    if (search_line < 0) {
      // A file without lines still takes one pass of the search.
      search_run.can_stop = true;
      if (poll_and_stop()) {
        end = End::ESC;
        break;
      }
      continue;
    }
    const bool absent =
        f.kind == AHEAD_UNSURE && !viewer_lines_may_contain(find_text, find_len, !case_sensitive);
    if (scan_viewer_back(INT32_MAX, absent, &end)) break;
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

void search_prev() {
  search_run = SearchRun{};
  draw_searching_row();

  const int16_t saved_kind = scr_mt_kind;
  scr_mt_kind = MT_OFF;
  const int16_t shown_before = viewer_file;
  if (search_file != -1 && search_file != viewer_file) load_viewer_file(search_file);

  match_found = 0;
  search_run.next_poll = search_clock_ns() + SEARCH_POLL_NS;
  search_run.viewer_holds = search_file != -1;
  End end = End::COLLECTION;
  if (search_file == -1) {
    end = search_files_back();
  } else {
    // In the first line only the places before the position; a position
    // below the last line (its file is shorter now) begins with the last.
    int32_t before = search_col;
    if (search_line >= window_table[WIN_VIEWER].count) {
      search_line = window_table[WIN_VIEWER].count - 1;
      before = INT32_MAX;
    }
    if (!scan_viewer_back(before, false, &end)) end = search_files_back();
  }

  if (end == End::ESC) {
    // The file was passed over on its bytes alone: the viewer gets it.
    if (!search_run.viewer_holds) load_viewer_file(search_file);
    search_line = search_line + 1 > 0 ? search_line + 1 : 0;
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
    // The last poll, after the match line or at the start of the collection.
    poll_keys();
  }

  draw_status_bar();
  if (!match_found && current_window == WIN_VIEWER && viewer_file != shown_before &&
      shown_before >= 0)
    load_viewer_file(shown_before);
  scr_mt_kind = saved_kind;
}
