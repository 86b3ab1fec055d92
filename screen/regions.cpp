// Rectangles cleared, recoloured or filled, and their shorthands over the
// screen, one row and the rest of a row.
#include "screen/screen.h"

namespace {

enum class Store { cell, attr_only, char_only };

// Row by row, each row left to right; the counters are wider than the
// coordinates so that a rectangle reaching column or row 255 ends.
void fill(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, Store what, uint8_t ch,
          uint8_t attr) {
  if (top > bottom) return;
  for (int row = top; row <= bottom; ++row) {
    if (left > right) continue;
    for (int col = left; col <= right; ++col) {
      switch (what) {
        case Store::cell: scr_put_cell(uint8_t(col), uint8_t(row), attr, ch); break;
        case Store::attr_only: scr_put_attr(uint8_t(col), uint8_t(row), attr); break;
        case Store::char_only: scr_put_char(uint8_t(col), uint8_t(row), ch); break;
      }
    }
  }
}

}  // namespace

void scr_clear_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr) {
  fill(left, top, right, bottom, Store::cell, ' ', attr);
}

void scr_fill_attr(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr) {
  fill(left, top, right, bottom, Store::attr_only, 0, attr);
}

void scr_blank_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  fill(left, top, right, bottom, Store::char_only, ' ', 0);
}

void scr_fill_char(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t ch) {
  fill(left, top, right, bottom, Store::char_only, ch, 0);
}

void scr_clear_screen(uint8_t attr) { scr_clear_region(1, 1, scr_cols(), scr_rows(), attr); }
void scr_clear_row(uint8_t row, uint8_t attr) { scr_clear_region(1, row, scr_cols(), row, attr); }
void scr_clear_eol(uint8_t row, uint8_t attr) {
  scr_clear_region(scr_cursor_col(), row, scr_cols(), row, attr);
}

void scr_fill_attr_screen(uint8_t attr) { scr_fill_attr(1, 1, scr_cols(), scr_rows(), attr); }
void scr_fill_attr_row(uint8_t row, uint8_t attr) { scr_fill_attr(1, row, scr_cols(), row, attr); }
void scr_fill_attr_eol(uint8_t row, uint8_t attr) {
  scr_fill_attr(scr_cursor_col(), row, scr_cols(), row, attr);
}

void scr_blank_screen() { scr_blank_region(1, 1, scr_cols(), scr_rows()); }
void scr_blank_row(uint8_t row) { scr_blank_region(1, row, scr_cols(), row); }
void scr_blank_eol(uint8_t row) { scr_blank_region(scr_cursor_col(), row, scr_cols(), row); }

void scr_fill_char_screen(uint8_t ch) { scr_fill_char(1, 1, scr_cols(), scr_rows(), ch); }
void scr_fill_char_row(uint8_t row, uint8_t ch) { scr_fill_char(1, row, scr_cols(), row, ch); }
void scr_fill_char_eol(uint8_t row, uint8_t ch) {
  scr_fill_char(scr_cursor_col(), row, scr_cols(), row, ch);
}

void scr_cls() {
  scr_clear_region(1, 1, scr_cols(), scr_rows(), scr_attr);
  scr_goto(1, 1);
}

void scr_cls_eol() {
  const uint8_t row = scr_cursor_row();
  scr_clear_region(scr_cursor_col(), row, scr_cols(), row, scr_attr);
}
