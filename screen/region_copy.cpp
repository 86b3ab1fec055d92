// Copies of a rectangle to and from a caller's buffer, two bytes a cell in
// video-memory order.
#include "screen/screen.h"

void scr_save_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t* buffer) {
  if (top > bottom || left > right) return;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      scr_get_cell(uint8_t(col), uint8_t(row), &buffer[1], &buffer[0]);
      buffer += 2;
    }
  }
}

void scr_restore_region(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom,
                        const uint8_t* buffer) {
  if (top > bottom || left > right) return;
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      scr_put_cell(uint8_t(col), uint8_t(row), buffer[1], buffer[0]);
      buffer += 2;
    }
  }
}
