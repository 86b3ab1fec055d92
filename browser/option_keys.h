#pragma once
// The keys that switch a reading option at run time (T, L, W, M, S, R), and
// what the status row says after one.
#include "options/option_table.h"

void toggle_tabs();
void toggle_line_numbers();
// Reads the file shown again by the new rule.
void toggle_whole_files();
void toggle_messages();
void toggle_scope();
void toggle_wrap();
// The find text taken as a regular expression, or as a literal again; the
// match shown stays, and N goes on from it by the new rule.
void toggle_regex();

// The new state of the option row's key has just switched, on the status
// row until the next key: its own words, or its name and on or off.
void say_option_state(const OptionRow& row);
