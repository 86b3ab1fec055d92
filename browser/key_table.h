#pragma once
// The browser's keys: the key rows of the option table (options/
// option_table.h) with the command each row's field runs, as the tables the
// key loops dispatch through (browser/input_dispatch.h).
#include <vector>

#include "browser/input_dispatch.h"
#include "options/option_table.h"

using KeyRun = void (*)();

// The field of the key's row in the option table (FIELD_NONE: no key).
OptionField key_field(uint16_t key);
// The command of a key's field, or null: the loops' own keys (quit, the
// help window), a reserved key, no key.
KeyRun key_command(OptionField field);

// Every key with a command, a letter in both cases: the main loop's table.
const std::vector<KeyCommand>& main_keys();
// The keys of the reading options alone: what acts in the help window.
const std::vector<KeyCommand>& option_keys();
