// The mouse event behind a KEY_MOUSE, from the mouse driver.
#include "pc/interrupts.h"
#include "screen/screen.h"

namespace {

constexpr uint16_t LAST_EVENT = 0x00E0;
constexpr uint16_t CELL_PIXELS = 8;

}  // namespace

void scr_read_mouse(ScrMouse* mouse) {
  pc::Regs r;
  r.ax = LAST_EVENT;
  pc::int86(0x33, r);
  mouse->events = r.ax;
  mouse->buttons = r.bl();
  mouse->wheel = int8_t(r.bh());
  mouse->col = uint16_t(r.cx / CELL_PIXELS + 1);
  mouse->row = uint16_t(r.dx / CELL_PIXELS + 1);
}
