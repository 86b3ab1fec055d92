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
// Runs the command of a key's field; false if the key table has none.
bool run_key_field(OptionField field);
