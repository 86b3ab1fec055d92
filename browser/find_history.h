#pragma once
// The texts the find command searched for, that Up and Down in its field
// bring back: kept for the run, and with --remember also in the history
// file (browser/history_file.h), read at the first find and written after
// each text searched for.
#include "browser/line_editor.h"

// The history, oldest first.
const FieldHistory& find_history();
// A text searched for becomes the history's newest.
void remember_find(const char* text);
// Forgets the run's history (tests, fuzzers).
void reset_find_history();
