#pragma once
// The screen layout: set-up and restore, and fitting the five frames to the
// real screen size.
#include <cstdint>

extern int16_t screen_cols;
extern int16_t screen_rows;

void setup_screen();
void restore_screen();

// Scales the five frames from their design values to screen_cols x
// screen_rows and recomputes the inner sizes.
void layout_windows();

// When the screen size reported by the BIOS differs from screen_cols and
// screen_rows (the terminal was resized): clears the screen, redraws the
// status bar, lays the frames out again and brings every window's view and
// cursor back within their bounds. Returns true if it did.
bool follow_screen_size();
