// The help window: every key, and each reading option with its state.
#include "browser/help_window.h"

#include <cstdio>
#include <cstring>

#include "browser/input_dispatch.h"
#include "browser/layout.h"
#include "browser/option_keys.h"
#include "browser/render.h"
#include "browser/screen_clip.h"
#include "browser/view_options.h"
#include "index/reading_rules.h"
#include "index/window_table.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t HEAD_ATTR = 0x1E;  // yellow on blue: the headings

struct KeyLine {
  const char* keys;
  const char* what;
};

const KeyLine key_lines[] = {
    {"Up Down", "move one line"},
    {"PgUp PgDn", "move one page"},
    {"Home End", "first, last"},
    {"Left Right", "scroll sideways"},
    {"Enter", "open"},
    {"Esc", "back; stop a search"},
    {"F1 F2 F3", "the three lists"},
    {"F4", "notes"},
    {"F", "find"},
    {"N", "next match"},
    {"P", "previous match"},
    {"?", "this help"},
    {"Alt-X F10", "quit"},
};

struct OptionLine {
  char key;
  const char* name;
  const uint8_t* on;
};

const OptionLine option_lines[] = {
    {'T', "--tabs", &view_options.tabs},
    {'L', "--line-numbers", &view_options.line_numbers},
    {'W', "--whole-files", &whole_files},
    {'Q', "--quick-find", &view_options.quick_find},
    {'M', "--messages", &view_options.messages},
};

constexpr int KEY_ROWS = int(sizeof key_lines / sizeof key_lines[0]);
constexpr int OPTION_ROWS = int(sizeof option_lines / sizeof option_lines[0]);
// "Keys", the keys, a blank row, "Options", the options.
constexpr int HELP_LINES = 1 + KEY_ROWS + 1 + 1 + OPTION_ROWS;

// Line i of the help, and whether it is a heading.
bool help_line(int i, char* out, size_t size) {
  if (i == 0) {
    snprintf(out, size, "Keys");
    return true;
  }
  if (i <= KEY_ROWS) {
    const KeyLine& k = key_lines[i - 1];
    snprintf(out, size, " %-13s %s", k.keys, k.what);
    return false;
  }
  if (i == KEY_ROWS + 1) {
    out[0] = '\0';
    return false;
  }
  if (i == KEY_ROWS + 2) {
    snprintf(out, size, "Options (key, state)");
    return true;
  }
  const OptionLine& o = option_lines[i - KEY_ROWS - 3];
  char name[24];
  if (o.on == &view_options.tabs)
    snprintf(name, sizeof name, "%s=%d", o.name, view_options.tab_width);
  else
    snprintf(name, sizeof name, "%s", o.name);
  snprintf(out, size, " %c  %-17s %s", o.key, name, *o.on ? "on" : "off");
  return false;
}

// The help's frame and rows over the area of Notes, from line 'first'.
void draw_help(int first) {
  Window w = window_table[WIN_NOTES];
  w.title = "Help";
  draw_frame_record(w, true);
  for (int r = w.top + 1; r <= w.bottom - 1; ++r) {
    if (r < 1 || r >= screen_rows) continue;
    clear_cells(w.left + 1, r, w.right - 1, r, w.text_attr);
    const int i = first + (r - w.top - 1);
    if (i >= HELP_LINES || w.inner_width < 2) continue;
    char text[80];
    const bool head = help_line(i, text, sizeof text);
    // The text starts after a blank, as in every window, and ends at the frame.
    if (int(strlen(text)) > w.inner_width - 1) text[w.inner_width - 1] = '\0';
    put_text(w.left + 2, r, head ? HEAD_ATTR : w.text_attr, text);
  }
}

// The first line shown after a key that scrolls, within the lines.
int scrolled(int first, uint16_t key) {
  const int h = window_table[WIN_NOTES].inner_height < 1 ? 1 : window_table[WIN_NOTES].inner_height;
  const int last_first = HELP_LINES - h > 0 ? HELP_LINES - h : 0;
  switch (key) {
    case KEY_UP: --first; break;
    case KEY_DOWN: ++first; break;
    case KEY_PGUP: first -= h; break;
    case KEY_PGDN: first += h; break;
    case KEY_HOME: first = 0; break;
    case KEY_END: first = last_first; break;
    default: break;
  }
  if (first > last_first) first = last_first;
  return first < 0 ? 0 : first;
}

// The keys that act in the help window besides its own.
const KeyCommand help_key_table[] = {
    {'T', toggle_tabs},         {'t', toggle_tabs},        {'L', toggle_line_numbers},
    {'l', toggle_line_numbers}, {'W', toggle_whole_files}, {'w', toggle_whole_files},
    {'Q', toggle_quick_find},   {'q', toggle_quick_find},  {'M', toggle_messages},
    {'m', toggle_messages},
};

}  // namespace

bool show_help() {
  int first = 0;
  for (;;) {
    follow_screen_size();
    first = scrolled(first, 0);
    draw_help(first);
    const Input in = read_input();
    switch (in.key) {
      case KEY_ESC:
      case '?': return false;
      case KEY_ALT_X:
      case KEY_F10: return true;
      default: break;
    }
    if (!dispatch_input(in, help_key_table)) first = scrolled(first, in.key);
  }
}
