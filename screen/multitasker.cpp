// Which multitasker the program runs under, and giving it the rest of the
// time slice while waiting for a key.
#include "pc/interrupts.h"
#include "screen/screen.h"

int16_t scr_mt_kind = MT_DOS;

// The three tests share one register block: each starts from what the
// previous call returned and sets only the registers it names.
int16_t scr_detect_multitasker() {
  pc::Regs r;
  int16_t kind = MT_DOS;

  r.ax = 0x2B01;
  r.cx = 0x4445;  // "DE"
  r.dx = 0x5351;  // "SQ"
  pc::int86(0x21, r);
  if (r.al() != 0xFF) {
    kind = MT_DESQVIEW;
  } else {
    r.set_ah(0x30);
    pc::int86(0x21, r);
    if (r.al() >= 10) {
      kind = MT_OS2;
    } else {
      r.ax = 0x160A;
      pc::int86(0x2F, r);
      if (r.ax == 0) kind = MT_WINDOWS;
    }
  }
  scr_mt_kind = kind;
  return kind;
}

void scr_release_slice() {
  pc::Regs r;
  switch (uint16_t(scr_mt_kind)) {
    case MT_DOS: pc::int86(0x28, r); break;
    case MT_OS2:
    case MT_WINDOWS:
      r.ax = 0x1680;
      pc::int86(0x2F, r);
      break;
    case MT_DESQVIEW:
      r.ax = 0x1000;
      pc::int86(0x15, r);
      break;
    case MT_DOUBLEDOS:
      r.ax = 0xEE01;
      pc::int86(0x21, r);
      break;
    case MT_NETWARE:
      r.bx = 0x000A;
      pc::int86(0x7A, r);
      break;
    default:  // MT_OFF and anything unknown: keep the time
      break;
  }
}
