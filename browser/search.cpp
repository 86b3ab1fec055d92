// The search state: the find text and options, the position, the clock the
// search polls the keyboard by.
#include "browser/search.h"

#include <time.h>

char find_text[80] = "";
int16_t find_len = 0;
uint8_t case_sensitive = 1;
uint8_t whole_word = 0;
int16_t search_file = -1;
int32_t search_line = 0;
int32_t search_col = 0;
int32_t match_len = 0;
uint8_t match_found = 0;
uint8_t match_seen = 0;

static int64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);  // from the vDSO: no system call
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int64_t (*search_clock_ns)() = monotonic_ns;
int search_threads = -1;

void reset_search_state() {
  find_text[0] = '\0';
  find_len = 0;
  case_sensitive = 1;
  whole_word = 0;
  search_file = -1;
  search_line = 0;
  search_col = 0;
  match_len = 0;
  match_found = 0;
  match_seen = 0;
}
