// The key loop: one turn per input, and the table of the keys it acts on.
#include "browser/main_loop.h"

#include "browser/help_window.h"
#include "browser/input_dispatch.h"
#include "browser/layout.h"
#include "browser/navigation.h"
#include "browser/option_keys.h"
#include "browser/render.h"
#include "browser/search.h"
#include "browser/status_bar.h"
#include "index/window_table.h"
#include "screen/screen.h"

// Each is set before it is first read; the start values only keep a stray
// read on a real window.
int16_t viewer_return = WIN_FILES;
int16_t notes_return = WIN_SECTIONS;

namespace {

const KeyCommand key_table[] = {
    {KEY_UP, move_up},
    {KEY_DOWN, move_down},
    {KEY_PGUP, page_up},
    {KEY_PGDN, page_down},
    {KEY_HOME, go_home},
    {KEY_END, go_end},
    {KEY_LEFT, scroll_left},
    {KEY_RIGHT, scroll_right},
    {KEY_ENTER, open_entry},
    {KEY_ESC, go_back},
    {KEY_F1, focus_sections},
    {KEY_F2, focus_groups},
    {KEY_F3, focus_files},
    {KEY_F4, open_notes},
    {'F', find_command},
    {'f', find_command},
    {'N', next_command},
    {'n', next_command},
    // Keys the DOS program had no use for: the previous match and the
    // reading options.
    {'P', prev_command},
    {'p', prev_command},
    {'T', toggle_tabs},
    {'t', toggle_tabs},
    {'L', toggle_line_numbers},
    {'l', toggle_line_numbers},
    {'W', toggle_whole_files},
    {'w', toggle_whole_files},
    {'Q', toggle_quick_find},
    {'q', toggle_quick_find},
    {'M', toggle_messages},
    {'m', toggle_messages},
    {'V', hand_out_command},
    {'v', hand_out_command},
};

}  // namespace

void main_loop() {
  for (;;) {
    follow_screen_size();
    sync_views();
    draw_windows();
    const Input in = read_input();
    // A mouse event that means nothing here changes nothing, the message
    // on the status row included.
    if (in.key == KEY_MOUSE && command_for(in, key_table) == nullptr) continue;
    // A search's message stays until the next key.
    if (status_message_shown()) draw_status_bar();
    if (in.key == KEY_ALT_X || in.key == KEY_F10) return;
    if (in.key == '?') {
      if (show_help()) return;
      continue;
    }
    dispatch_input(in, key_table);
  }
}
