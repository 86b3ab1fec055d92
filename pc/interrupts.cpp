// The PC's interrupt services: video, keyboard, DOS and multitasker calls.
#include "pc/interrupts.h"

#include "pc/host.h"
#include "pc/memory.h"
#include "pc/mouse.h"

namespace pc {

namespace {

constexpr int VIDEO_PAGES = 8;
// What a mode clear covers: the whole colour segment, which a large terminal
// screen fills (up to 32768 cells), and the half of B000h that stops short
// of B800h.
uint32_t video_clear_bytes(uint8_t mode) { return mode == 7 ? 0x8000 : 0x10000; }

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

void set_video_mode(Regs& r) {
  // Bit 7 asks the BIOS to keep video memory as it is.
  const bool keep_memory = (r.al() & 0x80) != 0;
  const uint8_t mode = r.al() & 0x7F;
  poke(BIOS_DATA_SEG, BDA_VIDEO_MODE, mode);

  const uint16_t seg = mode == 7 ? MONO_VIDEO_SEG : COLOUR_VIDEO_SEG;
  if (!keep_memory) {
    for (uint32_t off = 0; off < video_clear_bytes(mode); off += 2) {
      poke(seg, uint16_t(off), is_text_mode(mode) ? 0x20 : 0x00);
      poke(seg, uint16_t(off + 1), is_text_mode(mode) ? 0x07 : 0x00);
    }
  }
  if (mode <= 1)
    set_bios_geometry(40, 25);
  else if (is_text_mode(mode))
    set_bios_geometry(80, 25);

  for (int page = 0; page < VIDEO_PAGES; ++page) {
    poke(BIOS_DATA_SEG, uint16_t(BDA_CURSOR_COL + 2 * page), 0);
    poke(BIOS_DATA_SEG, uint16_t(BDA_CURSOR_ROW + 2 * page), 0);
  }
  // The adapter's usual underline cursor.
  poke(BIOS_DATA_SEG, BDA_CURSOR_START, mode == 7 ? 0x0B : 0x06);
  poke(BIOS_DATA_SEG, BDA_CURSOR_END, mode == 7 ? 0x0C : 0x07);

  if (host()) host()->video_mode_set(mode);
}

void video_service(Regs& r) {
  switch (r.ah()) {
    case 0x00: set_video_mode(r); break;
    case 0x01:
      poke(BIOS_DATA_SEG, BDA_CURSOR_START, r.ch());
      poke(BIOS_DATA_SEG, BDA_CURSOR_END, r.cl());
      break;
    case 0x02:
      if (r.bh() < VIDEO_PAGES) {
        poke(BIOS_DATA_SEG, uint16_t(BDA_CURSOR_COL + 2 * r.bh()), r.dl());
        poke(BIOS_DATA_SEG, uint16_t(BDA_CURSOR_ROW + 2 * r.bh()), r.dh());
      }
      break;
    case 0x03:
      if (r.bh() < VIDEO_PAGES) {
        r.set_dl(peek(BIOS_DATA_SEG, uint16_t(BDA_CURSOR_COL + 2 * r.bh())));
        r.set_dh(peek(BIOS_DATA_SEG, uint16_t(BDA_CURSOR_ROW + 2 * r.bh())));
      }
      r.set_ch(peek(BIOS_DATA_SEG, BDA_CURSOR_START));
      r.set_cl(peek(BIOS_DATA_SEG, BDA_CURSOR_END));
      break;
    case 0xFE:
      // Without DESQview nobody answers: ES and DI come back as passed.
      if (host() && host()->desqview_present()) {
        r.es = host()->desqview_shadow_segment(r.es);
        r.di = 0;
      }
      break;
    default: break;
  }
}

void keyboard_service(Regs& r) {
  switch (r.ah()) {
    case 0x00: {
      BiosKey key = host() ? host()->take_key() : BiosKey{};
      r.ax = uint16_t(key.scan << 8 | key.ch);
      break;
    }
    case 0x01: {
      BiosKey key;
      if (host() && host()->peek_key(&key)) {
        r.zf = false;
        r.ax = uint16_t(key.scan << 8 | key.ch);
      } else {
        r.zf = true;
      }
      break;
    }
    default: break;
  }
}

void release(uint8_t n) {
  if (host()) host()->release_slice(n);
}

void dos_service(Regs& r) {
  if (r.ax == 0x2B01) {
    if (r.cx == 0x4445 && r.dx == 0x5351 && host() && host()->desqview_present()) {
      r.set_al(0x00);
      r.set_ah(0x02);
    } else {
      // DOS refuses the impossible date.
      r.set_al(0xFF);
    }
  } else if (r.ah() == 0x30) {
    r.set_al(host() ? host()->dos_major_version() : 6);
    r.set_ah(0);
    r.bx = 0;
    r.cx = 0;
  } else if (r.ax == 0xEE01) {
    release(0x21);
  }
}

void multiplex_service(Regs& r) {
  if (r.ax == 0x160A) {
    if (host() && host()->windows_present()) {
      r.ax = 0;
      r.bx = 0x030A;
    }
  } else if (r.ax == 0x1680) {
    release(0x2F);
  }
}

}  // namespace

void int86(uint8_t n, Regs& r) {
  if (host() && host()->logging) host()->service_called(n, r);
  switch (n) {
    case 0x10: video_service(r); break;
    case 0x16: keyboard_service(r); break;
    case 0x21: dos_service(r); break;
    case 0x2F: multiplex_service(r); break;
    case 0x33: mouse_service(r); break;
    case 0x15:
      if (r.ax == 0x1000) release(0x15);
      break;
    case 0x28: release(0x28); break;
    case 0x7A:
      if (r.bx == 0x000A) release(0x7A);
      break;
    default: break;
  }
}

void key_wait_begin() {
  if (host()) host()->key_wait = true;
}

void key_wait_end() {
  if (host()) host()->key_wait = false;
}

}  // namespace pc
