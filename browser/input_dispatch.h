#pragma once
// One dispatch of the keyboard and the mouse for every key loop (the main
// loop, the help window): an input is read, found in the loop's table of
// commands and its command run.
#include <cstddef>
#include <cstdint>

#include "screen/screen.h"

// A key, or with KEY_MOUSE the mouse event that came.
struct Input {
  uint16_t key;
  ScrMouse mouse;
};

// A row of a loop's table: the command of a key; a row of KEY_MOUSE is the
// command of a mouse event with any of the bits of mouse_events.
struct KeyCommand {
  uint16_t key;
  void (*run)();
  uint16_t mouse_events = 0;
};

// The input a command runs for, as long as it runs (a click's place).
extern Input current_input;

// Waits for the next input.
Input read_input();
// The row of the table for the input; null when it has none (a mouse event
// no row takes means nothing).
const KeyCommand* command_for(const Input& in, const KeyCommand* rows, size_t count);
// Runs the command of the input's row; false when it has none.
bool dispatch_input(const Input& in, const KeyCommand* rows, size_t count);

template <size_t N>
const KeyCommand* command_for(const Input& in, const KeyCommand (&rows)[N]) {
  return command_for(in, rows, N);
}
template <size_t N>
bool dispatch_input(const Input& in, const KeyCommand (&rows)[N]) {
  return dispatch_input(in, rows, N);
}
