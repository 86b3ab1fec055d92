// Text, cells and row clearing kept within the screen's columns and rows.
#include "browser/screen_clip.h"

#include <cstring>

#include "browser/layout.h"
#include "screen/screen.h"

int clip_cols() {
  int bios = scr_cols();
  return screen_cols < bios ? screen_cols : bios;
}

int clip_rows() {
  int bios = scr_rows();
  return screen_rows < bios ? screen_rows : bios;
}

static bool row_on_screen(int row) { return row >= 1 && row <= clip_rows(); }

void put_text(int col, int row, uint8_t attr, const char* text) {
  if (!row_on_screen(row)) return;
  int last = clip_cols();
  size_t len = strlen(text);
  size_t skip = 0;
  if (col < 1) {
    skip = size_t(1 - col);
    if (skip >= len) return;
    col = 1;
  }
  if (col > last) return;
  size_t room = size_t(last - col + 1);
  size_t n = len - skip;
  if (n > room) n = room;
  if (n > SCR_PRINT_MAX - 1) n = SCR_PRINT_MAX - 1;
  char cut[SCR_PRINT_MAX];
  memcpy(cut, text + skip, n);
  cut[n] = '\0';
  scr_print_at_attr(uint8_t(col), uint8_t(row), attr, "%s", cut);
}

void put_cell(int col, int row, uint8_t attr, uint8_t ch) {
  if (!row_on_screen(row) || col < 1 || col > clip_cols()) return;
  scr_put_cell(uint8_t(col), uint8_t(row), attr, ch);
}

// Narrows a rectangle to the screen; false when nothing of it is left.
static bool clip_rect(int& left, int& top, int& right, int& bottom) {
  if (left < 1) left = 1;
  if (top < 1) top = 1;
  if (right > clip_cols()) right = clip_cols();
  if (bottom > clip_rows()) bottom = clip_rows();
  return left <= right && top <= bottom;
}

void clear_cells(int left, int top, int right, int bottom, uint8_t attr) {
  if (!clip_rect(left, top, right, bottom)) return;
  scr_clear_region(uint8_t(left), uint8_t(top), uint8_t(right), uint8_t(bottom), attr);
}

void fill_cells_attr(int left, int top, int right, int bottom, uint8_t attr) {
  if (!clip_rect(left, top, right, bottom)) return;
  scr_fill_attr(uint8_t(left), uint8_t(top), uint8_t(right), uint8_t(bottom), attr);
}

void clear_screen_row(int row, uint8_t attr) { clear_cells(1, row, clip_cols(), row, attr); }

void place_cursor(int col, int row) {
  int cols = clip_cols(), rows = clip_rows();
  if (cols < 1 || rows < 1) return;
  if (col < 1) col = 1;
  if (col > cols) col = cols;
  if (row < 1) row = 1;
  if (row > rows) row = rows;
  scr_goto(uint8_t(col), uint8_t(row));
}
