#pragma once
// The list a code query answers with, full screen over the area of Notes:
// one row per line found ("FILE  function  LINE  text", as cscope shows
// them), Enter opening the viewer at the line, Esc going back to where the
// query was asked. The list opened last stays: Esc in the viewer after
// Enter comes back to it at the same row, and N and P walk its rows until
// the next find.
#include <string>

#include "browser/code_query.h"

// Shows list (taken over) as the list opened last, asked from where the
// browser stands now, and runs it until Enter, Esc or a quit key; with
// jump_to_one a list of one row opens the viewer at it at once (Esc then
// leaves the viewer as Esc does, Backspace comes back).
void show_code_list(CodeList list, bool jump_to_one);
// Back in the list opened last, at the row it was left at.
void return_to_code_list();
// Whether Esc in the viewer goes back to the list: the viewer shows a row
// of the list opened last.
bool viewer_from_code_list();
// The viewer's file changed otherwise (Enter in Files, a search): Esc no
// longer goes back to the list.
void viewer_left_code_list();

// The next or previous row of the list opened last in the viewer, as Enter
// on it; false when no list walks (N and P then search).
bool code_list_step(int direction);
// F: N and P search again.
void stop_code_list_walk();
// Backspace went back through the jumps: the list's own origin may be off
// the stack, and the viewer shows no row of it.
void code_list_jumped_back();

// Renders one row as the list shows it (tests compare with it).
std::string code_row_text(const CodeRow& row);

void reset_code_list();
