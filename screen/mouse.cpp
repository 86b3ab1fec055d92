// The mouse event behind a KEY_MOUSE, from the mouse driver.
#include "pc/mouse.h"

#include "pc/interrupts.h"
#include "screen/screen.h"

// The library's names for what the driver reports.
static_assert(KEY_MOUSE == pc::MOUSE_SCAN << 8);
static_assert(MOUSE_EVENT_MOVED == pc::MOUSE_MOVED && MOUSE_EVENT_WHEEL == pc::MOUSE_WHEEL &&
              MOUSE_EVENT_DOUBLE == pc::MOUSE_DOUBLE);
static_assert(MOUSE_EVENT_LEFT_DOWN == pc::MOUSE_LEFT_DOWN &&
              MOUSE_EVENT_LEFT_UP == pc::MOUSE_LEFT_UP);
static_assert(MOUSE_EVENT_RIGHT_DOWN == pc::MOUSE_RIGHT_DOWN &&
              MOUSE_EVENT_RIGHT_UP == pc::MOUSE_RIGHT_UP);
static_assert(MOUSE_EVENT_MIDDLE_DOWN == pc::MOUSE_MIDDLE_DOWN &&
              MOUSE_EVENT_MIDDLE_UP == pc::MOUSE_MIDDLE_UP);
static_assert(MOUSE_BUTTON_LEFT == pc::MOUSE_LEFT && MOUSE_BUTTON_RIGHT == pc::MOUSE_RIGHT &&
              MOUSE_BUTTON_MIDDLE == pc::MOUSE_MIDDLE);

void scr_read_mouse(ScrMouse* mouse) {
  pc::Regs r;
  r.ax = pc::MOUSE_LAST_EVENT;
  pc::int86(0x33, r);
  mouse->events = r.ax;
  mouse->buttons = r.bl();
  mouse->wheel = int8_t(r.bh());
  mouse->col = uint16_t(r.cx / pc::MOUSE_CELL + 1);
  mouse->row = uint16_t(r.dx / pc::MOUSE_CELL + 1);
}

static void mouse_call(uint16_t function) {
  pc::Regs r;
  r.ax = function;
  pc::int86(0x33, r);
}

void scr_mouse_show() { mouse_call(pc::MOUSE_SHOW); }

void scr_mouse_hide() { mouse_call(pc::MOUSE_HIDE); }
