// Key codes from the BIOS keyboard, with idle time given away while waiting.
#include "pc/interrupts.h"
#include "screen/screen.h"

uint16_t scr_poll_count = 0;

int scr_key_ready() {
  if (scr_poll_count % 10 == 0) scr_release_slice();
  ++scr_poll_count;
  pc::Regs r;
  r.set_ah(0x01);
  pc::int86(0x16, r);
  return r.zf ? 0 : 1;
}

void scr_read_key_raw(uint8_t* scan, uint8_t* ch) {
  pc::Regs r;
  r.set_ah(0x00);
  pc::int86(0x16, r);
  *scan = r.ah();
  *ch = r.al();
}

namespace {

// The key after a lone E0h prefix: its scan code, or its character when it
// has none.
uint8_t key_after_prefix() {
  uint8_t scan = 0, ch = 0;
  scr_read_key_raw(&scan, &ch);
  return scan != 0 ? scan : ch;
}

}  // namespace

uint16_t scr_read_key() {
  // Only this wait tells the host that the program is idle; a loop that
  // polls scr_key_ready while it works is never put to sleep.
  pc::key_wait_begin();
  while (!scr_key_ready()) {
  }
  pc::key_wait_end();
  uint8_t scan = 0, ch = 0;
  scr_read_key_raw(&scan, &ch);
  if (ch == 0xE0) {
    // E0h as the character marks a key of the separate cursor block.
    if (scan == 0) {
      uint8_t next_scan = 0, next_ch = 0;
      scr_read_key_raw(&next_scan, &next_ch);
      // A lone E0h followed by an empty key is the character E0h itself
      // (alpha), which has no other way through this read.
      if (next_scan == 0 && next_ch == 0) return 0x00E0;
      scan = next_scan != 0 ? next_scan : next_ch;
    }
    ch = 0;
  }
  if (scan == 0xE0 && ch == 0) scan = key_after_prefix();
  if (ch != 0) return ch;
  return uint16_t(scan << 8);
}
