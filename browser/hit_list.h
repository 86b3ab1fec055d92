#pragma once
// The hit list (&): every line that holds the find text, found by the
// engine of --grep and shown in a HitWindow as the search fills it; Enter
// opens the viewer at a hit, and N and P then walk the list's hits.
#include <cstdint>

#include "browser/hit_window.h"

// The value of viewer_return while the viewer shows a hit of the list: Esc
// there goes back to the list. No window of the table has it.
constexpr int16_t WIN_HIT_LIST = 5;

extern HitWindow hit_list;

// &: asks for the text as F does, then searches the collection into the
// list and shows it.
void hit_list_command();
// The list again at its place (Esc in the viewer opened from it).
void reopen_hit_list();
// N (1) and P (-1) while the list walks: the viewer at the list's next or
// previous hit. False when no list walks (N and P search as ever).
bool hit_walk_step(int step);
// F: a new search, which N and P follow from now on.
void hit_walk_end();
// The list, its walk and its return places back to their start.
void reset_hit_list();
