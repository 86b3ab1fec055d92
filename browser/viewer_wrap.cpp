// The rows of wrapped viewer lines and the moves of the view by rows.
#include "browser/viewer_wrap.h"

#include <climits>

#include "browser/navigation.h"
#include "browser/view_options.h"
#include "browser/viewer_row.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

// The row the view begins at, for as long as first_visible and the
// viewer's lines are the ones it was set for.
struct TopRow {
  int32_t line = -1;
  int32_t row = 0;
  uint32_t generation = 0;
};
TopRow top_row;

const Window& viewer() { return window_table[WIN_VIEWER]; }

// A line's text; a line past the viewer's lines is empty.
const char* line_text(int32_t line, int32_t* len) {
  const Window& v = viewer();
  if (line < 0 || line >= v.count) {
    *len = 0;
    return "";
  }
  *len = viewer_line_length(line);
  return v.lines[line];
}

// Fills in the end of the row of place that begins at place.start (shown at
// place.col): as many characters as fit in the text's cells, and at least
// one, so that a tab wider than the row moves on all the same.
void close_row(WrapPlace& p) {
  int32_t len;
  const char* text = line_text(p.line, &len);
  int64_t cells = viewer_text_cells();
  if (cells < 1) cells = 1;
  if (!view_options.tabs) {
    p.end = int32_t(len - p.start < cells ? len : p.start + cells);
    p.end_col = p.end;
    return;
  }
  const int64_t last = p.col + cells;
  int64_t col = p.col;
  int32_t i = p.start;
  while (i < len && col < last) {
    const int64_t w = shown_width(uint8_t(text[i]), col);
    if (col + w > last && i > p.start) break;
    col += w;
    ++i;
  }
  p.end = i;
  p.end_col = col;
}

// The next row of the same line; false on its last row.
bool next_in_line(WrapPlace& p) {
  int32_t len;
  line_text(p.line, &len);
  if (p.end >= len) return false;
  p.row += 1;
  p.start = p.end;
  p.col = p.end_col;
  close_row(p);
  return true;
}

// Row k of a line, or its last row if it has fewer.
WrapPlace row_at(int32_t line, int32_t k) {
  WrapPlace p = wrap_first_row(line);
  while (p.row < k && next_in_line(p)) {
  }
  return p;
}

bool range_empty() { return viewer().range_start >= viewer().range_end; }

// The place n rows before p, not before the first row of the range.
WrapPlace back(WrapPlace p, int32_t n) {
  while (n > 0) {
    if (p.row >= n) return row_at(p.line, p.row - n);
    n -= p.row + 1;
    if (p.line - 1 < viewer().range_start) return row_at(p.line, 0);
    p = row_at(p.line - 1, INT32_MAX);
  }
  return p;
}

// Whether at least n rows of the range begin at p (p's own counted).
bool rows_from(WrapPlace p, int32_t n) {
  int32_t k = 1;
  while (k < n && wrap_next(p)) ++k;
  return k >= n;
}

// The view that shows the last row of the range on its last row, or from
// the first row of the range when the range has fewer rows than a page.
WrapPlace last_page() {
  const WrapPlace last = row_at(viewer().range_end - 1, INT32_MAX);
  return back(last, page_height(WIN_VIEWER) - 1);
}

}  // namespace

bool viewer_wraps() { return view_options.wrap != 0; }

WrapPlace wrap_first_row(int32_t line) {
  WrapPlace p{line, 0, 0, 0, 0, 0};
  close_row(p);
  return p;
}

WrapPlace wrap_row_of(int32_t line, int32_t col) {
  WrapPlace p = wrap_first_row(line);
  while (col >= p.end && next_in_line(p)) {
  }
  return p;
}

bool wrap_next(WrapPlace& p) {
  if (next_in_line(p)) return true;
  if (p.line + 1 >= viewer().range_end) return false;
  p = wrap_first_row(p.line + 1);
  return true;
}

WrapPlace wrap_top() {
  const Window& v = viewer();
  const bool kept = top_row.line == v.first_visible && top_row.generation == viewer_generation;
  return row_at(v.first_visible, kept ? top_row.row : 0);
}

void set_wrap_top(const WrapPlace& p) {
  window_table[WIN_VIEWER].first_visible = p.line;
  top_row = TopRow{p.line, p.row, viewer_generation};
}

void wrap_scroll_up(int32_t rows) {
  if (range_empty()) return;
  set_wrap_top(back(wrap_top(), rows));
}

void wrap_scroll_down(int32_t rows) {
  if (range_empty()) return;
  const int32_t h = page_height(WIN_VIEWER);
  WrapPlace p = wrap_top();
  if (!rows_from(p, h + 1)) return;
  for (int32_t k = 0; k < rows && wrap_next(p); ++k) {
  }
  set_wrap_top(rows_from(p, h) ? p : last_page());
}

void wrap_home() {
  if (range_empty()) return;
  set_wrap_top(wrap_first_row(viewer().range_start));
}

void wrap_end() {
  if (range_empty()) return;
  if (rows_from(wrap_top(), page_height(WIN_VIEWER) + 1)) set_wrap_top(last_page());
}

void wrap_show_line(int32_t line) {
  if (range_empty()) return;
  const WrapPlace p = wrap_first_row(line);
  set_wrap_top(rows_from(p, page_height(WIN_VIEWER)) ? p : last_page());
}

void wrap_centre(int32_t line, int32_t col) {
  if (range_empty()) return;
  set_wrap_top(back(wrap_row_of(line, col), viewer().inner_height / 2));
}

void reset_wrap_state() { top_row = TopRow{}; }
