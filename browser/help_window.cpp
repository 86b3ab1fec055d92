// The help window: every key, and each reading option with its state.
#include "browser/help_window.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/input_dispatch.h"
#include "browser/key_table.h"
#include "browser/layout.h"
#include "browser/mouse_actions.h"
#include "browser/option_keys.h"
#include "browser/render.h"
#include "browser/screen_clip.h"
#include "browser/status_bar.h"
#include "browser/view_options.h"
#include "index/window_table.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t HEAD_ATTR = 0x1E;  // yellow on blue: the headings
// Stand-ins for a notch of the wheel in scrolled(); no key has them.
constexpr uint16_t WHEEL_UP = 0xFD01, WHEEL_DOWN = 0xFD02;

struct HelpLine {
  std::string text;
  bool head;
};

// The keys of the option table that the help window lists, rows with the
// same help next to each other on one line; then each reading option with
// its key and state.
std::vector<HelpLine> help_lines() {
  std::vector<HelpLine> lines{{"Keys", true}};
  char text[80];
  for (size_t i = 0; i < option_count;) {
    const OptionRow& r = option_table[i++];
    if (r.kind != OPTION_KEY || !r.in_help_window) continue;
    std::string keys = r.key_name;
    for (; i < option_count && option_table[i].kind == OPTION_KEY &&
           strcmp(option_table[i].help, r.help) == 0;
         ++i)
      keys += std::string(" ") + option_table[i].key_name;
    snprintf(text, sizeof text, " %-13s %s", keys.c_str(), r.help);
    lines.push_back({text, false});
  }
  lines.push_back({"", false});
  lines.push_back({"Options (key, state)", true});
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_READING) continue;
    const OptionState state = option_state(r.field);
    char name[24];
    if (state.value != nullptr)
      snprintf(name, sizeof name, "%s=%d", r.name, *state.value);
    else
      snprintf(name, sizeof name, "%s", r.name);
    snprintf(text, sizeof text, " %s  %-17s %s", r.key == 0 ? " " : r.key_name, name,
             reading_option_on(r) ? "on" : "off");
    lines.push_back({text, false});
  }
  return lines;
}

// The help's frame and rows over the area of Notes, from line 'first'.
void draw_help(int first) {
  const std::vector<HelpLine> lines = help_lines();
  Window w = window_table[WIN_NOTES];
  w.title = "Help";
  draw_frame_record(w, true);
  for (int r = w.top + 1; r <= w.bottom - 1; ++r) {
    if (r < 1 || r >= screen_rows) continue;
    clear_cells(w.left + 1, r, w.right - 1, r, w.text_attr);
    const int i = first + (r - w.top - 1);
    if (i >= int(lines.size()) || w.inner_width < 2) continue;
    // The text starts after a blank, as in every window, and ends at the frame.
    const std::string text = lines[size_t(i)].text.substr(0, size_t(w.inner_width - 1));
    put_text(w.left + 2, r, lines[size_t(i)].head ? HEAD_ATTR : w.text_attr, text.c_str());
  }
}

// The first line shown after a key that scrolls, within the lines; the
// wheel's keys scroll three lines.
int scrolled(int first, uint16_t key) {
  const int h = window_table[WIN_NOTES].inner_height < 1 ? 1 : window_table[WIN_NOTES].inner_height;
  const int count = int(help_lines().size());
  const int last_first = count - h > 0 ? count - h : 0;
  switch (key) {
    case KEY_UP: --first; break;
    case KEY_DOWN: ++first; break;
    case WHEEL_UP: first -= WHEEL_LINES; break;
    case WHEEL_DOWN: first += WHEEL_LINES; break;
    case KEY_PGUP: first -= h; break;
    case KEY_PGDN: first += h; break;
    case KEY_HOME: first = 0; break;
    case KEY_END: first = last_first; break;
    default: break;
  }
  if (first > last_first) first = last_first;
  return first < 0 ? 0 : first;
}

// The first line shown after a mouse event over the help: the wheel's
// steps, or a page up or down for a click on the right border above or
// below the place of the view; anything else changes nothing.
int help_mouse(const ScrMouse& m, int first) {
  if (m.events & MOUSE_EVENT_WHEEL) {
    for (int i = 0; i < (m.wheel < 0 ? -m.wheel : m.wheel); ++i)
      first = scrolled(first, m.wheel < 0 ? WHEEL_UP : WHEEL_DOWN);
    return first;
  }
  const Window& w = window_table[WIN_NOTES];
  if ((m.events & MOUSE_EVENT_LEFT_DOWN) == 0 || m.col != w.right) return first;
  if (m.row <= w.top || m.row >= w.bottom) return first;
  const int h = w.inner_height < 1 ? 1 : w.inner_height;
  const int place = view_place_row(w.top, h, first, int(help_lines().size()));
  if (m.row == place) return first;
  return scrolled(first, m.row < place ? KEY_PGUP : KEY_PGDN);
}

}  // namespace

bool show_help() {
  int first = 0;
  for (;;) {
    follow_screen_size();
    first = scrolled(first, 0);
    draw_help(first);
    const Input in = read_input();
    if (in.key == KEY_MOUSE) {
      // The wheel and the right border scroll it, as in Notes (--mouse).
      if (view_options.mouse) first = help_mouse(in.mouse, first);
      continue;
    }
    if (status_message_shown()) draw_status_bar();
    // Esc, q and ? close the help, the quit keys quit, the option keys work.
    const OptionField field = key_field(in.key);
    if (in.key == KEY_ESC || field == RUN_HELP_WINDOW || field == RUN_CLOSE) return false;
    if (field == RUN_QUIT) return true;
    const std::vector<KeyCommand>& keys = option_keys();
    if (dispatch_input(in, keys.data(), keys.size()))
      say_option_state(*key_row(in.key));
    else
      first = scrolled(first, in.key);
  }
}
