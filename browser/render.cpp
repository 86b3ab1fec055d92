// Drawing every visible window from the window table, frames and rows.
#include "browser/render.h"

#include <cstdio>
#include <cstring>

#include "browser/layout.h"
#include "browser/screen_clip.h"
#include "browser/search.h"
#include "browser/viewer_row.h"
#include "browser/viewer_rows.h"
#include "browser/word_cursor.h"
#include "index/line_reader.h"
#include "index/window_table.h"
#include "screen/screen.h"

namespace {

// The status row belongs to the status bar; windows end above it.
bool window_row(int row) { return row >= 1 && row < screen_rows; }

void frame_cell(int col, int row, uint8_t attr, char ch) {
  if (window_row(row)) put_cell(col, row, attr, uint8_t(ch));
}

int floor_half(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

bool visible(int16_t index) {
  if (index == current_window) return true;
  return !window_table[index].full_screen && !window_table[current_window].full_screen;
}

void draw_frame(int16_t index) { draw_frame_record(window_table[index], index == current_window); }

}  // namespace

void draw_frame_record(const Window& w, bool current) {
  const FrameSet& set = current ? scr_frame_double : scr_frame_single;
  const char* title = w.title != nullptr ? w.title : "";
  const int t = int(strlen(title));
  int title_col = w.left - 1 + floor_half(w.inner_width - t - 2);
  // A title too wide for that place starts right after the corner instead,
  // its leading blank under the corner, and is cut at the frame.
  if (title_col < w.left) title_col = w.left;
  const int title_end = title_col + t + 1;

  if (window_row(w.top)) {
    char text[SCR_PRINT_MAX];
    snprintf(text, sizeof text, " %s ", title);
    const int to = title_end > w.right ? w.right : title_end;
    if (title_col <= to && to - title_col < int(sizeof text) - 1) {
      text[to - title_col + 1] = '\0';
      put_text(title_col, w.top, w.text_attr, text);
    }
  }
  for (int c = w.left + 1; c <= w.right - 1; ++c) {
    if (c < title_col || c > title_end) frame_cell(c, w.top, w.text_attr, set.chars[1]);
    frame_cell(c, w.bottom, w.text_attr, set.chars[1]);
  }
  for (int r = w.top + 1; r <= w.bottom - 1; ++r) {
    frame_cell(w.left, r, w.text_attr, set.chars[3]);
    frame_cell(w.right, r, w.text_attr, set.chars[3]);
  }
  frame_cell(w.left, w.top, w.text_attr, set.chars[0]);
  frame_cell(w.right, w.top, w.text_attr, set.chars[2]);
  frame_cell(w.left, w.bottom, w.text_attr, set.chars[4]);
  frame_cell(w.right, w.bottom, w.text_attr, set.chars[5]);
}

namespace {

bool selected(const Window& w, int line) {
  if (line == w.cursor) return true;
  return w.has_owner && w.owner != nullptr && line < w.count && w.owner[line] == w.cursor;
}

uint8_t row_attr(int16_t index, int line) {
  const Window& w = window_table[index];
  if (!w.has_bar || !selected(w, line)) return w.text_attr;
  if (index == current_window) return w.bar_attr;
  if (is_descendant(current_window, index)) return w.mark_attr;
  return w.text_attr;
}

void draw_row(int16_t index, int row, int line) {
  const Window& w = window_table[index];
  const uint8_t attr = row_attr(index, line);
  const bool shown = line >= w.range_start && line < w.range_end &&
                     line<w.count&& int(strlen(w.lines[line]))> w.hoffset;
  if (!shown) {
    clear_cells(w.left + 1, row, w.right - 1, row, attr);
    return;
  }
  if (w.inner_width < 1) return;
  snprintf(line_buffer, sizeof line_buffer, " %-*s", w.inner_width - 1, w.lines[line] + w.hoffset);
  if (w.inner_width < int(sizeof line_buffer)) line_buffer[w.inner_width] = '\0';
  put_text(w.left + 1, row, attr, line_buffer);
  if (index == WIN_VIEWER) {
    highlight_match(uint8_t(row), int32_t(line));
    highlight_word(row, int32_t(line));
  }
}

// The viewer's rows as viewer_rows lays them out, drawn by the reading
// options when one is on.
void draw_viewer_rows() {
  const Window& w = window_table[WIN_VIEWER];
  ViewerRow rows[256];
  const int count = w.bottom - w.top - 1;
  if (count <= 0) return;
  viewer_rows(rows, count);
  const bool by_options = viewer_rows_by_options();
  for (int k = 0; k < count; ++k) {
    const int r = w.top + 1 + k;
    if (!window_row(r)) continue;
    if (by_options)
      draw_viewer_row(r, rows[k]);
    else
      draw_row(WIN_VIEWER, r, rows[k].line);
  }
}

}  // namespace

void draw_window(int16_t index) {
  if (!visible(index)) return;
  draw_frame(index);
  const Window& w = window_table[index];
  if (index == WIN_VIEWER) {
    draw_viewer_rows();
  } else {
    for (int r = w.top + 1; r <= w.bottom - 1; ++r) {
      if (!window_row(r)) continue;
      draw_row(index, r, w.first_visible + (r - w.top - 1));
    }
  }
  if (index == WIN_VIEWER && viewer_rows_by_options() && window_row(w.bottom)) draw_viewer_place();
}

void draw_windows() {
  for (int16_t i = 0; i < WINDOW_COUNT; ++i) draw_window(i);
}
