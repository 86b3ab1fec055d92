#pragma once
// Puts the screen library's globals back as a test found them, and starts
// each test from the values they have at program start.
#include "screen/screen.h"

class ScreenGlobalsGuard {
 public:
  ScreenGlobalsGuard()
      : saved_state_(scr_saved_state),
        attr_(scr_attr),
        mt_kind_(scr_mt_kind),
        poll_count_(scr_poll_count) {
    scr_reset_globals();
  }
  ~ScreenGlobalsGuard() {
    scr_saved_state = saved_state_;
    scr_attr = attr_;
    scr_mt_kind = mt_kind_;
    scr_poll_count = poll_count_;
  }
  ScreenGlobalsGuard(const ScreenGlobalsGuard&) = delete;
  ScreenGlobalsGuard& operator=(const ScreenGlobalsGuard&) = delete;

 private:
  VideoState saved_state_;
  uint8_t attr_;
  int16_t mt_kind_;
  uint16_t poll_count_;
};
