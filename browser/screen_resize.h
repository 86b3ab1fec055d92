#pragma once
// Laying the whole screen out again when its size changes under a dialog or
// a running search, which keep the keyboard away from the key loop.

// When the BIOS reports another size than the browser is laid out for: lays
// the frames out again, redraws every visible window as the key loop would,
// and the status bar on the new last row (follow_screen_size). The caller
// then redraws what it shows on the status row. True if the size changed.
bool redraw_for_new_size();
