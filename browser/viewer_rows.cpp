// The viewer's rows from first_visible, and the file's lines they show.
#include "browser/viewer_rows.h"

#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

// The file line and piece of viewer line 'line' (past the lines: no
// line of the file, nor is any row after it).
ViewerRow place_of(int32_t line) {
  if (line >= window_table[WIN_VIEWER].count) return ViewerRow{line, -1, 0};
  int32_t piece = 0;
  for (int32_t i = line; viewer_continues(i); --i) ++piece;
  return ViewerRow{line, viewer_file_line(line), piece};
}

}  // namespace

void viewer_rows(ViewerRow* rows, int count) {
  const Window& v = window_table[WIN_VIEWER];
  if (count <= 0) return;
  const int32_t first = v.first_visible;
  ViewerRow at = place_of(first < 0 ? 0 : first);
  for (int k = 0; k < count; ++k) {
    const int32_t line = first + k;
    ViewerRow& r = rows[k];
    r.line = line;
    if (line < 0 || line >= v.count || is_viewer_marker(v.lines[line])) {
      r.file_line = -1;
      r.piece = 0;
    } else {
      r.file_line = at.file_line;
      r.piece = at.piece;
    }
    if (line >= 0 && line < v.count) {
      if (viewer_line_goes_on(line)) {
        ++at.piece;
      } else {
        ++at.file_line;
        at.piece = 0;
      }
    }
  }
}
