// Reading an input and running its command.
#include "browser/input_dispatch.h"

Input current_input{};

Input read_input() {
  Input in{};
  in.key = scr_read_key();
  if (in.key == KEY_MOUSE) scr_read_mouse(&in.mouse);
  return in;
}

const KeyCommand* command_for(const Input& in, const KeyCommand* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const KeyCommand& k = rows[i];
    if (k.key != in.key) continue;
    if (in.key == KEY_MOUSE && (k.mouse_events & in.mouse.events) == 0) continue;
    return &k;
  }
  return nullptr;
}

bool dispatch_input(const Input& in, const KeyCommand* rows, size_t count) {
  const KeyCommand* k = command_for(in, rows, count);
  if (k == nullptr) return false;
  current_input = in;
  k->run();
  return true;
}
