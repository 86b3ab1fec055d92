// The viewer's rows from first_visible (and, when lines wrap, the row the
// view begins at), and the file's lines they show.
#include "browser/viewer_rows.h"

#include "browser/viewer_wrap.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

// The file line and piece of viewer line 'line' (past the lines, or a
// marker: no line of the file).
void place_of(ViewerRow& r) {
  const Window& v = window_table[WIN_VIEWER];
  r.file_line = -1;
  r.piece = 0;
  if (r.line < 0 || r.line >= v.count || is_viewer_marker(v.lines[r.line])) return;
  for (int32_t i = r.line; viewer_continues(i); --i) ++r.piece;
  r.file_line = viewer_file_line(r.line);
}

}  // namespace

void viewer_rows(ViewerRow* rows, int count) {
  const Window& v = window_table[WIN_VIEWER];
  if (count <= 0) return;
  const bool wraps = viewer_wraps();
  WrapPlace p = wraps ? wrap_top() : WrapPlace{v.first_visible, 0, 0, 0, 0, 0};
  // With wrap, the rows after the range's last are the empty rows of the
  // lines after it, as without.
  bool in_range = wraps && v.range_start < v.range_end;
  for (int k = 0; k < count; ++k) {
    ViewerRow& r = rows[k];
    r.line = p.line;
    place_of(r);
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
