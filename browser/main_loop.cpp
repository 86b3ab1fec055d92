// The key loop: one turn per key, and the table of the keys it acts on.
#include "browser/main_loop.h"

#include "browser/help_window.h"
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

// What each key's field runs; the keys are rows of the option table.
struct KeyCommand {
  OptionField field;
  KeyRun run;
};

const KeyCommand key_table[] = {
    {RUN_MOVE_UP, move_up},
    {RUN_MOVE_DOWN, move_down},
    {RUN_PAGE_UP, page_up},
    {RUN_PAGE_DOWN, page_down},
    {RUN_HOME, go_home},
    {RUN_END, go_end},
    {RUN_SCROLL_LEFT, scroll_left},
    {RUN_SCROLL_RIGHT, scroll_right},
    {RUN_OPEN, open_entry},
    {RUN_BACK, go_back},
    {RUN_SECTIONS, focus_sections},
    {RUN_GROUPS, focus_groups},
    {RUN_FILES, focus_files},
    {RUN_NOTES, open_notes},
    {RUN_FIND, find_command},
    {RUN_NEXT, next_command},
    // Keys the DOS program had no use for: the previous match and the
    // reading options.
    {RUN_PREV, prev_command},
    {FIELD_TABS, toggle_tabs},
    {FIELD_LINE_NUMBERS, toggle_line_numbers},
    {FIELD_WHOLE_FILES, toggle_whole_files},
    {FIELD_QUICK_FIND, toggle_quick_find},
    {FIELD_MESSAGES, toggle_messages},
    {RUN_HAND_OUT, hand_out_command},
};

}  // namespace

void main_loop() {
  for (;;) {
    follow_screen_size();
    sync_views();
    draw_windows();
    const uint16_t key = scr_read_key();
    // A search's message stays until the next key.
    if (status_message_shown()) draw_status_bar();
    const OptionField field = key_field(key);
    if (field == RUN_QUIT) return;
    if (field == RUN_HELP_WINDOW) {
      if (show_help()) return;
      continue;
    }
    if (KeyRun run = key_command(field)) run();
  }
}

OptionField key_field(uint16_t key) {
  const OptionRow* row = key_row(key);
  return row == nullptr ? FIELD_NONE : row->field;
}

KeyRun key_command(OptionField field) {
  for (const KeyCommand& k : key_table)
    if (k.field == field) return k.run;
  return nullptr;
}
