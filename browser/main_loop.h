#pragma once
// The key loop: browsing commands, focus moves, the viewer and Notes.
#include <cstdint>

extern int16_t viewer_return;
extern int16_t notes_return;
// Set by a window with a key loop of its own (the hit list) when the user
// quits in it: the key loop then returns.
extern bool quit_requested;

// Set by a loop of its own (a code query's list) that took a quit key:
// the key loop ends after the command.
extern bool quit_requested;

// Runs until Alt-X.
void main_loop();

// --tag NAME: before the key loop, the viewer at NAME's definition, or the
// list of its definitions, or the outline with a message saying there is
// none.
void open_tag(const char* name);
