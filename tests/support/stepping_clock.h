#pragma once
// A search clock that moves on by a millisecond each time it is read, and no
// read-ahead workers: the search then asks for a key at every place it checks
// the time, in the same order every run.
#include <cstdint>

#include "browser/search.h"

inline int64_t stepping_clock() {
  static int64_t ns = 0;
  return ns += 1'000'000;
}

struct SteppingClock {
  int64_t (*saved_clock)() = search_clock_ns;
  int saved_threads = search_threads;
  SteppingClock() {
    search_clock_ns = stepping_clock;
    search_threads = 0;
  }
  ~SteppingClock() {
    search_clock_ns = saved_clock;
    search_threads = saved_threads;
  }
  SteppingClock(const SteppingClock&) = delete;
  SteppingClock& operator=(const SteppingClock&) = delete;
};
