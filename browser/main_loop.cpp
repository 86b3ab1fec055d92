// The key loop: one turn per input, through the keys of browser/key_table.h.
#include "browser/main_loop.h"

#include "browser/help_window.h"
#include "browser/input_dispatch.h"
#include "browser/key_table.h"
#include "browser/layout.h"
#include "browser/navigation.h"
#include "browser/option_keys.h"
#include "browser/render.h"
#include "browser/status_bar.h"
#include "browser/view_options.h"
#include "index/window_table.h"
#include "screen/screen.h"

// Each is set before it is first read; the start values only keep a stray
// read on a real window.
int16_t viewer_return = WIN_FILES;
int16_t notes_return = WIN_SECTIONS;
bool quit_requested = false;

void main_loop() {
  quit_requested = false;
  while (!quit_requested) {
    follow_screen_size();
    sync_views();
    draw_windows();
    const Input in = read_input();
    // A mouse event that means nothing here changes nothing, the message
    // on the status row included; without --mouse none means anything (a
    // terminal may send reports nobody asked for).
    const std::vector<KeyCommand>& keys = main_keys();
    if (in.key == KEY_MOUSE &&
        (!view_options.mouse || command_for(in, keys.data(), keys.size()) == nullptr))
      continue;
    // A search's message stays until the next key.
    if (status_message_shown()) draw_status_bar();
    const OptionField field = key_field(in.key);
    if (field == RUN_QUIT) return;
    if (field == RUN_HELP_WINDOW) {
      if (show_help()) return;
      continue;
    }
    if (!dispatch_input(in, keys.data(), keys.size())) {
      // A resize is no key the user pressed.
      if (view_options.hints && in.key != KEY_RESIZE) draw_quit_hint();
      continue;
    }
    if (quit_requested) return;
    const OptionRow* row = key_row(in.key);
    if (row != nullptr && row->kind == OPTION_READING) say_option_state(*row);
  }
}
