#pragma once
// The key loop: browsing commands, focus moves, the viewer and Notes.
#include <cstdint>

extern int16_t viewer_return;
extern int16_t notes_return;
// Set by a window with a key loop of its own (the hit list) when the user
// quits in it: the key loop then returns.
extern bool quit_requested;

// Runs until Alt-X.
void main_loop();
