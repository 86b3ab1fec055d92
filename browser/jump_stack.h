#pragma once
// Where the jumps of the code queries came from, as a tag stack keeps
// them: each jump to a definition, a use or a call pushes the place it
// left, and Backspace goes back through them, newest first.
#include <cstddef>
#include <cstdint>

#include "browser/word_cursor.h"

// A place to come back to: the focused window, and the viewer's file, view
// and word cursor if it was the viewer.
struct JumpPlace {
  int16_t window = -1;
  int16_t file = -1;
  int32_t first_visible = 0;
  int32_t hoffset = 0;
  int16_t viewer_return = -1;
  WordPlace word;
};

// The place the browser stands at now.
JumpPlace place_here();
// Goes to a place: the viewer's file loaded again if another is shown.
void go_to_place(const JumpPlace& place);

void jump_push(const JumpPlace& place);
// The newest place, taken off the stack; false when it is empty.
bool jump_pop(JumpPlace* place);
size_t jump_depth();
void reset_jump_stack();

// The viewer at line 'line' (the file's own, from 1; past its end: its
// last) of the file of WIN_FILES line 'file', the line near the middle of
// the view and the word cursor on name in it.
void open_viewer_at(int16_t file, int32_t line, const std::string& name);
