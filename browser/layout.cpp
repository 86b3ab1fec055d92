// Setting the screen up and back, fitting the frames to its size, following resizes.
#include "browser/layout.h"

#include "browser/navigation.h"
#include "browser/status_bar.h"
#include "browser/view_options.h"
#include "index/window_table.h"
#include "screen/screen.h"

int16_t screen_cols = 0;
int16_t screen_rows = 0;

static constexpr int DESIGN_COLS = 80;
static constexpr int DESIGN_ROWS = 25;
static constexpr int DESIGN_LAST_ROW = 24;  // the last design row above the status bar
static constexpr uint8_t SCREEN_ATTR = 0x07;

// A frame edge as a byte; a screen with no rows would put the bottom edge at -1.
static uint8_t edge(int value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); }

void layout_windows() {
  const int cols = screen_cols;
  const int rows = screen_rows;
  for (int i = 0; i < WINDOW_COUNT; ++i) {
    const Window& d = initial_window_table[i];
    Window& w = window_table[i];
    w.left = edge((d.left - 1) * cols / DESIGN_COLS + 1);
    w.top = edge((d.top - 1) * rows / DESIGN_ROWS + 1);
    w.right =
        edge(d.right == DESIGN_COLS ? cols : cols - (DESIGN_COLS - d.right) * cols / DESIGN_COLS);
    w.bottom =
        edge(d.bottom == DESIGN_LAST_ROW ? rows - 1
                                         : rows - (DESIGN_ROWS - d.bottom) * rows / DESIGN_ROWS);
    w.inner_width = int16_t(w.right - w.left - 1);
    w.inner_height = int16_t(w.bottom - w.top - 1);
  }
}

void setup_screen() {
  scr_save_state();
  screen_cols = scr_cols();
  screen_rows = scr_rows();
  scr_cursor_shape(CURSOR_HIDDEN);
  scr_set_attr(SCREEN_ATTR);
  scr_cls();
  draw_status_bar();
  layout_windows();
  // The terminal is asked for the mouse only when the user wants it used.
  if (view_options.mouse) scr_mouse_show();
}

void restore_screen() {
  if (view_options.mouse) scr_mouse_hide();
  scr_set_attr(SCREEN_ATTR);
  scr_cls();
  scr_cursor_shape(CURSOR_NORMAL);
  scr_restore_state();
}

bool follow_screen_size() {
  const int16_t cols = scr_cols();
  const int16_t rows = scr_rows();
  if (cols == screen_cols && rows == screen_rows) return false;
  screen_cols = cols;
  screen_rows = rows;
  scr_set_attr(SCREEN_ATTR);
  scr_cls();
  draw_status_bar();
  layout_windows();
  for (int16_t i = 0; i < WINDOW_COUNT; ++i) fit_view(i);
  return true;
}
