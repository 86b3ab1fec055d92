// What each key's field runs, and the key loops' tables made of it.
#include "browser/key_table.h"

#include <iterator>

#include "browser/code_nav.h"
#include "browser/go_to_line.h"
#include "browser/hand_out.h"
#include "browser/hit_list.h"
#include "browser/mouse_actions.h"
#include "browser/name_find.h"
#include "browser/navigation.h"
#include "browser/option_keys.h"
#include "browser/search.h"
#include "browser/word_cursor.h"

namespace {

struct FieldCommand {
  OptionField field;
  KeyRun run;
};

const FieldCommand key_table[] = {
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
    {RUN_GO_TO_LINE, go_to_line_command},
    {RUN_FIND_NAME, find_name_command},
    {FIELD_TABS, toggle_tabs},
    {FIELD_LINE_NUMBERS, toggle_line_numbers},
    {FIELD_WHOLE_FILES, toggle_whole_files},
    {FIELD_MESSAGES, toggle_messages},
    {FIELD_SCOPE, toggle_scope},
    {FIELD_WRAP, toggle_wrap},
    {FIELD_REGEX, toggle_regex},
    {RUN_HAND_OUT, hand_out_command},
    // The code queries and their word cursor.
    {RUN_NEXT_WORD, word_next},
    {RUN_PREV_WORD, word_prev},
    {RUN_TAG_JUMP, tag_jump_command},
    {RUN_CODE_MENU, code_menu_command},
    {RUN_JUMP_BACK, jump_back_command},
    {RUN_HIT_LIST, hit_list_command},
    {RUN_QUICK_FIND, quick_find_command},
    {RUN_CLOSE, close_command},
};

// The mouse's rows (--mouse): a press of the left button (a double click's
// second press among them), and the wheel.
const KeyCommand mouse_rows[] = {
    {KEY_MOUSE, mouse_press, MOUSE_EVENT_LEFT_DOWN},
    {KEY_MOUSE, mouse_wheel, MOUSE_EVENT_WHEEL},
};

std::vector<KeyCommand> keys_of(bool options_only) {
  std::vector<KeyCommand> rows;
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.key == 0 || r.kind == OPTION_RESERVED) continue;
    if (options_only && r.kind != OPTION_READING) continue;
    const KeyRun run = key_command(r.field);
    if (run == nullptr) continue;
    rows.push_back({r.key, run});
    if (r.key >= 'A' && r.key <= 'Z') rows.push_back({uint16_t(r.key + ('a' - 'A')), run});
  }
  if (!options_only) rows.insert(rows.end(), std::begin(mouse_rows), std::end(mouse_rows));
  return rows;
}

}  // namespace

OptionField key_field(uint16_t key) {
  const OptionRow* row = key_row(key);
  return row == nullptr ? FIELD_NONE : row->field;
}

KeyRun key_command(OptionField field) {
  for (const FieldCommand& k : key_table)
    if (k.field == field) return k.run;
  return nullptr;
}

const std::vector<KeyCommand>& main_keys() {
  static const std::vector<KeyCommand> rows = keys_of(false);
  return rows;
}

const std::vector<KeyCommand>& option_keys() {
  static const std::vector<KeyCommand> rows = keys_of(true);
  return rows;
}
