// The library's globals back to their start values, for a program run again
// in the same process (tests, benchmarks, fuzzers).
#include "screen/screen.h"

void scr_reset_globals() {
  scr_saved_state = VideoState{};
  scr_attr = 0;
  scr_mt_kind = MT_DOS;
  scr_poll_count = 0;
}
