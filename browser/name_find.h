#pragma once
// Find a name (Ctrl-S in Sections, Groups or Files, as mc's quick search):
// a text asked for on the status row, and as it is typed the bar of the
// window goes to the next line from its place that holds the text in any
// part of it, case of A to Z ignored, over all of that window's lines (the
// whole outline, not only the range shown); the bars of the windows above
// go to the lines that own it. In Files an entry is its file line with its
// description lines: a match in a description selects the entry. Ctrl-S
// again goes to the next entry that holds it (after the last, from the
// first); Enter keeps the place; Esc goes back to where the find began.
#include <cstdint>

void find_name_command();

// The first entry of window w that holds text, looking from line 'from'
// (an entry's head line, or where the lines wrap round) through every line
// once; its head line, or -1 when none holds it.
int32_t find_name_from(int16_t w, int32_t from, const char* text);
// Puts the bar of list window w on its line 'line' (a head line) and the
// bars of the windows above it on the lines that own it, each window's
// range the run of its parent's line, each view showing its bar.
void select_outline_line(int16_t w, int32_t line);

// Forgets the last name (tests, fuzzers).
void reset_name_find();
