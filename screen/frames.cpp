// Lines and frames drawn with the PC's box characters.
#include "screen/screen.h"

const FrameSet scr_frame_blank = {{' ', ' ', ' ', ' ', ' ', ' ', '\0'}};
const FrameSet scr_frame_single = {{'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9', '\0'}};
const FrameSet scr_frame_double = {{'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC', '\0'}};

void scr_hline(uint8_t left, uint8_t right, uint8_t row, uint8_t attr, uint8_t ch) {
  for (int col = left; col <= right; ++col) scr_put_cell(uint8_t(col), row, attr, ch);
}

void scr_vline(uint8_t top, uint8_t bottom, uint8_t col, uint8_t attr, uint8_t ch) {
  for (int row = top; row <= bottom; ++row) scr_put_cell(col, uint8_t(row), attr, ch);
}

// Later steps overwrite earlier ones: a frame one column wide keeps the
// right-hand corners, one row high keeps the bottom row.
void scr_box(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attr,
             const FrameSet* frame) {
  const uint8_t top_left = uint8_t(frame->chars[0]);
  const uint8_t horizontal = uint8_t(frame->chars[1]);
  const uint8_t top_right = uint8_t(frame->chars[2]);
  const uint8_t vertical = uint8_t(frame->chars[3]);
  const uint8_t bottom_left = uint8_t(frame->chars[4]);
  const uint8_t bottom_right = uint8_t(frame->chars[5]);

  scr_put_cell(left, top, attr, top_left);
  scr_hline(uint8_t(left + 1), uint8_t(right - 1), top, attr, horizontal);
  scr_put_cell(right, top, attr, top_right);
  scr_vline(uint8_t(top + 1), uint8_t(bottom - 1), left, attr, vertical);
  scr_vline(uint8_t(top + 1), uint8_t(bottom - 1), right, attr, vertical);
  scr_put_cell(left, bottom, attr, bottom_left);
  scr_hline(uint8_t(left + 1), uint8_t(right - 1), bottom, attr, horizontal);
  scr_put_cell(right, bottom, attr, bottom_right);
}
