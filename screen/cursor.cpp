// Placing and shaping the text cursor through the video BIOS.
#include "pc/interrupts.h"
#include "screen/screen.h"

namespace {

struct ScanLines {
  uint8_t first, last;
};

// By shape: the colour adapter's lines, then the monochrome adapter's.
constexpr ScanLines cursor_lines[4][2] = {
    {{0x20, 0x20}, {0x20, 0x20}},  // hidden: bit 5 of the first line
    {{0x07, 0x08}, {0x0B, 0x0D}},  // normal
    {{0x04, 0x07}, {0x08, 0x0D}},  // half
    {{0x00, 0x07}, {0x00, 0x0D}},  // block
};

}  // namespace

void scr_goto(uint8_t col, uint8_t row) {
  pc::Regs r;
  r.set_ah(0x02);
  r.set_bh(0);
  r.set_dh(uint8_t(row - 1));
  r.set_dl(uint8_t(col - 1));
  pc::int86(0x10, r);
}

void scr_set_cursor(uint8_t first, uint8_t last) {
  pc::Regs r;
  r.set_ah(0x01);
  r.set_ch(first);
  r.set_cl(last);
  pc::int86(0x10, r);
}

void scr_get_cursor(uint8_t* first, uint8_t* last) {
  pc::Regs r;
  r.set_ah(0x03);
  r.set_bh(0);
  pc::int86(0x10, r);
  *first = r.ch();
  *last = r.cl();
}

void scr_cursor_shape(int16_t shape) {
  const int column = scr_video_mode() == 7 ? 1 : 0;
  if (uint16_t(shape) > 3) return;
  const ScanLines lines = cursor_lines[shape][column];
  scr_set_cursor(lines.first, lines.last);
}
