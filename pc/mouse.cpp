// The mouse driver's state and its INT 33h services.
#include "pc/mouse.h"

#include "pc/host.h"
#include "pc/registers.h"

namespace pc {

namespace {

constexpr uint16_t MOUSE_BUTTONS = 3;

MouseEvent last_event;
int wheel_since_read = 0;  // the steps AX=0003h has not reported yet

uint16_t pixels(uint16_t cell) {
  const uint16_t c = cell > MOUSE_MAX_CELL ? MOUSE_MAX_CELL : cell;
  return uint16_t(c * MOUSE_CELL);
}

int8_t clamp_steps(int steps) { return int8_t(steps < -128 ? -128 : steps > 127 ? 127 : steps); }

}  // namespace

void mouse_event_taken(const MouseEvent& event) {
  last_event = event;
  wheel_since_read += event.wheel;
}

void mouse_reset() {
  last_event = MouseEvent{};
  wheel_since_read = 0;
}

void mouse_service(Regs& r) {
  switch (r.ax) {
    case 0x0000:
      mouse_reset();
      r.ax = 0xFFFF;
      r.bx = MOUSE_BUTTONS;
      break;
    case MOUSE_SHOW:
    case MOUSE_HIDE:
      if (host() != nullptr) host()->mouse_reports(r.ax == MOUSE_SHOW);
      break;
    case 0x0003:
      r.set_bl(last_event.buttons);
      r.set_bh(uint8_t(clamp_steps(wheel_since_read)));
      wheel_since_read = 0;
      r.cx = pixels(last_event.col);
      r.dx = pixels(last_event.row);
      break;
    case MOUSE_LAST_EVENT:
      r.ax = last_event.events;
      r.set_bl(last_event.buttons);
      r.set_bh(uint8_t(last_event.wheel));
      r.cx = pixels(last_event.col);
      r.dx = pixels(last_event.row);
      break;
    default: break;
  }
}

}  // namespace pc
