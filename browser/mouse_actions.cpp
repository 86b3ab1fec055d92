// Clicks and the wheel on the windows.
#include "browser/mouse_actions.h"

#include "browser/input_dispatch.h"
#include "browser/layout.h"
#include "browser/navigation.h"
#include "index/window_table.h"

namespace {

bool holds(int16_t index, int col, int row) {
  const Window& w = window_table[index];
  return col >= w.left && col <= w.right && row >= w.top && row <= w.bottom;
}

// The window drawn where the cell is, or WIN_NONE. Where two frames share a
// row the lower window drew it last, and it is the one seen there.
int16_t window_at(int col, int row) {
  if (row < 1 || row >= screen_rows) return WIN_NONE;  // the status row
  if (window_table[current_window].full_screen)
    return holds(current_window, col, row) ? current_window : WIN_NONE;
  for (int16_t i = WIN_FILES; i >= WIN_SECTIONS; --i)
    if (holds(i, col, row)) return i;
  return WIN_NONE;
}

// The focus to a list, leaving the one that had it as F1 to F3 do.
void focus(int16_t index) {
  if (index == current_window) return;
  window_table[current_window].hoffset = 0;
  current_window = index;
}

// The entry of a line selected; a description line stands for its file line.
void select_line(Window& w, int32_t line) {
  if (w.has_owner && w.owner != nullptr && w.owner[line] != -1) line = w.owner[line];
  w.cursor = line;
  if (w.cursor < w.first_visible) w.first_visible = w.cursor;
}

// A click on the right border at row: a page toward it from the bar or the
// place of the view; on that row, nothing.
void page_toward(int16_t index, int row) {
  Window& w = window_table[index];
  const int h = page_height(index);
  const int mark = w.has_bar ? w.top + 1 + (w.cursor - w.first_visible)
                             : view_place_row(w.top, h, w.first_visible - w.range_start,
                                              w.range_end - w.range_start);
  if (row == mark) return;
  focus(index);
  if (row < mark)
    page_up();
  else
    page_down();
}

}  // namespace

int view_place_row(int top, int h, int first, int count) {
  const int last_first = count - h;
  if (h <= 1 || last_first <= 0 || first <= 0) return top + 1;
  if (first >= last_first) return top + h;
  return top + 1 + int(int64_t(first) * (h - 1) / last_first);
}

void mouse_press() {
  const ScrMouse& m = current_input.mouse;
  const int16_t index = window_at(m.col, m.row);
  if (index == WIN_NONE) return;
  Window& w = window_table[index];
  if (m.col == w.right && m.row > w.top && m.row < w.bottom) {
    page_toward(index, m.row);
    return;
  }
  if (!w.has_bar) return;  // the viewer and Notes have nothing to select
  focus(index);
  if (m.col <= w.left || m.row <= w.top || m.row >= w.bottom) return;
  const int32_t line = w.first_visible + (m.row - w.top - 1);
  if (line < w.range_start || line >= w.range_end || line >= w.count) return;
  select_line(w, line);
  if (m.events & MOUSE_EVENT_DOUBLE) open_entry();
}

void mouse_wheel() {
  const ScrMouse& m = current_input.mouse;
  int16_t index = window_at(m.col, m.row);
  // A full-screen window is the only one there is: the wheel anywhere is its.
  if (window_table[current_window].full_screen) index = current_window;
  if (index == WIN_NONE || m.wheel == 0) return;
  focus(index);
  const int lines = WHEEL_LINES * (m.wheel < 0 ? -m.wheel : m.wheel);
  for (int i = 0; i < lines; ++i) m.wheel < 0 ? move_up() : move_down();
}
