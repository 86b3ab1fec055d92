#pragma once
// The key loop: browsing commands, focus moves, the viewer and Notes.
#include <cstdint>

#include "options/option_table.h"

extern int16_t viewer_return;
extern int16_t notes_return;

// Runs until Alt-X.
void main_loop();

// The field of the key's row in the option table (FIELD_NONE: no key).
OptionField key_field(uint16_t key);
// The command of a key's field in the key table, or null: the main loop's
// own keys (quit, the help window), a reserved key, no key.
using KeyRun = void (*)();
KeyRun key_command(OptionField field);
