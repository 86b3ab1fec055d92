// The viewer's rows from first_visible (and, when lines wrap, the row the
// view begins at), and the file's lines they show.
#include "browser/viewer_rows.h"

#include "browser/viewer_wrap.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

// The file line and piece of viewer line 'line', counting the pieces before
// it (a file read in pieces has at most max_lines of them).
ViewerRow place_of(int32_t line) {
  if (viewer_read_whole()) return ViewerRow{line, line, 0, 0, 0, 0, 0};
  int32_t file_line = 0, piece = 0;
  for (int32_t i = 0; i < line; ++i) {
    if (viewer_line_goes_on(i)) {
      ++piece;
    } else {
      ++file_line;
      piece = 0;
    }
  }
  return ViewerRow{line, file_line, piece, 0, 0, 0, 0};
}

// The place of the line after at's.
void step(ViewerRow& at) {
  const Window& v = window_table[WIN_VIEWER];
  if (at.line >= 0 && at.line < v.count) {
    if (viewer_line_goes_on(at.line)) {
      ++at.piece;
    } else {
      ++at.file_line;
      at.piece = 0;
    }
  }
  ++at.line;
}

}  // namespace

void viewer_rows(ViewerRow* rows, int count) {
  const Window& v = window_table[WIN_VIEWER];
  if (count <= 0) return;
  const int32_t first = v.first_visible;
  ViewerRow at = place_of(first < 0 ? 0 : first);
  at.line = first;
  const bool wraps = viewer_wraps();
  WrapPlace p = wraps ? wrap_top() : WrapPlace{first, 0, 0, 0, 0, 0};
  // With wrap, the rows after the range's last are the empty rows of the
  // lines after it, as without.
  bool in_range = wraps && v.range_start < v.range_end;
  for (int k = 0; k < count; ++k) {
    while (at.line < p.line) step(at);
    ViewerRow& r = rows[k];
    r.line = p.line;
    if (p.line < 0 || p.line >= v.count || is_viewer_marker(v.lines[p.line])) {
      r.file_line = -1;
      r.piece = 0;
    } else {
      r.file_line = at.file_line;
      r.piece = at.piece;
    }
    const bool text = p.line >= 0 && p.line < v.count;
    r.start = wraps ? p.start : 0;
    r.end = wraps ? p.end : text ? viewer_line_length(p.line) : 0;
    r.start_col = wraps ? p.col : 0;
    r.wrap_row = wraps ? p.row : 0;
    if (!in_range || !wrap_next(p)) {
      in_range = false;
      p = WrapPlace{p.line + 1, 0, 0, 0, 0, 0};
    }
  }
}
