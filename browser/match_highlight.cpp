// Colouring the matched characters in the viewer rows that show them.
#include "browser/screen_clip.h"
#include "browser/search.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

void highlight_match(uint8_t row, int32_t line) {
  if (!match_found || search_file != viewer_file || search_line != line || find_len <= 0) return;
  const Window& v = window_table[WIN_VIEWER];
  // Character k of the line stands in column left + 2 + (k - hoffset).
  int first = v.left + 2 + (search_col - v.hoffset);
  int last = first + match_len - 1;
  if (first < v.left + 2) first = v.left + 2;
  if (last > v.right - 1) last = v.right - 1;
  if (first > last) return;
  fill_cells_attr(first, row, last, row, v.mark_attr);
}
