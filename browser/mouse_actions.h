#pragma once
// The mouse's commands (--mouse), run for the event in current_input
// (browser/input_dispatch.h): what lies under the pointer is found from the
// frames of the windows drawn.

// The left button pressed: on a line of a list, that entry selected and its
// window focused, and opened as Enter opens it on a double click's second
// press; on the right border of a window, a page up or down, as the click
// lies above or below the bar (a list) or the place of the view (the
// viewer, Notes); on a list's frame, the window focused.
void mouse_press();
// The wheel: three lines a notch, in the list under the pointer (focused,
// its selection moved) or in the viewer or Notes (the view scrolled).
void mouse_wheel();

// Lines a notch of the wheel moves, as less has it.
constexpr int WHEEL_LINES = 3;

// The row of a right border that stands for the place of a view of h rows
// from its top row: top + 1 while the first lines are shown, top + h at the
// end, for the view from line first of count lines.
int view_place_row(int top, int h, int first, int count);
