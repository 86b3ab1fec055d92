#pragma once
// The mouse as the PC's mouse drivers served it through INT 33h, for a text
// screen: a place in the driver's virtual pixels, eight to a cell, and the
// buttons as bits. A host has no interrupt to call a program's event
// handler from, so each event comes as a key of its own (scan MOUSE_SCAN)
// at its place among the keys; when the program takes that key, the event
// becomes the driver's state, which INT 33h then reports:
//   AX=0000h  reset: AX=FFFFh, BX=3 buttons; the state cleared.
//   AX=0001h  show the cursor, AX=0002h hide it: the host reports the
//             mouse (a terminal is asked for its reports) only while it
//             is shown, as a program that wants the mouse shows it.
//   AX=0003h  BX the buttons held (BH: the wheel's steps since the last
//             call, as CuteMouse gives them), CX and DX the place.
//   AX=00E0h  (ours) the last event taken: AX its condition bits as an
//             AX=000Ch handler is given them, BL the buttons held after it,
//             BH its wheel steps, CX and DX its place.
#include <cstdint>

namespace pc {

// The key a host delivers (scan FEh, character 0) for each mouse event: no
// keyboard has that scan code.
constexpr uint8_t MOUSE_SCAN = 0xFE;

// The buttons held.
constexpr uint8_t MOUSE_LEFT = 0x01;
constexpr uint8_t MOUSE_RIGHT = 0x02;
constexpr uint8_t MOUSE_MIDDLE = 0x04;

// The condition bits: what happened.
constexpr uint16_t MOUSE_MOVED = 0x0001;
constexpr uint16_t MOUSE_LEFT_DOWN = 0x0002;
constexpr uint16_t MOUSE_LEFT_UP = 0x0004;
constexpr uint16_t MOUSE_RIGHT_DOWN = 0x0008;
constexpr uint16_t MOUSE_RIGHT_UP = 0x0010;
constexpr uint16_t MOUSE_MIDDLE_DOWN = 0x0020;
constexpr uint16_t MOUSE_MIDDLE_UP = 0x0040;
constexpr uint16_t MOUSE_WHEEL = 0x0080;
// Ours, with a press: the second of a double click, which only the host can
// tell (by the time since the press before).
constexpr uint16_t MOUSE_DOUBLE = 0x0100;

// The function numbers of AX=0001h, AX=0002h and AX=00E0h.
constexpr uint16_t MOUSE_SHOW = 0x0001;
constexpr uint16_t MOUSE_HIDE = 0x0002;
constexpr uint16_t MOUSE_LAST_EVENT = 0x00E0;

// The virtual pixels of a cell in each direction.
constexpr int MOUSE_CELL = 8;
// The largest column or row a place keeps (its pixels fit in 16 bits).
constexpr uint16_t MOUSE_MAX_CELL = 0xFFFF / MOUSE_CELL;

struct MouseEvent {
  uint16_t events = 0;  // condition bits
  uint8_t buttons = 0;  // held after it
  int8_t wheel = 0;     // steps: negative away from the user (up), positive down
  uint16_t col = 0;     // the cell, from 0
  uint16_t row = 0;
};

// The host calls it when the program takes an event's key.
void mouse_event_taken(const MouseEvent& event);
// Clears the driver's state (AX=0000h does the same).
void mouse_reset();
// INT 33h.
struct Regs;
void mouse_service(Regs& r);

}  // namespace pc
