#pragma once
// The keys that switch a reading option at run time (T, L, W, Q, M).

void toggle_tabs();
void toggle_line_numbers();
// Reads the file shown again by the new rule.
void toggle_whole_files();
void toggle_quick_find();
void toggle_messages();
void toggle_scope();
