#pragma once
// The key loop: browsing commands, focus moves, the viewer and Notes.
#include <cstdint>

extern int16_t viewer_return;
extern int16_t notes_return;

// Runs until Alt-X.
void main_loop();
