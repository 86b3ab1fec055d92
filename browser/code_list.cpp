// The list of a code query: its rows, its keys, its way back.
#include "browser/code_list.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "browser/jump_stack.h"
#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/render.h"
#include "browser/screen_clip.h"
#include "browser/screen_resize.h"
#include "browser/status_bar.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"

namespace {

constexpr int FUNCTION_WIDTH = 16;
constexpr int32_t SCROLL_STEP = 8;

struct ListState {
  CodeList list;
  std::string title;
  int32_t cursor = 0;
  int32_t first = 0;
  int32_t hoffset = 0;
  int32_t walked = -1;      // the row opened last
  JumpPlace origin;         // where the query was asked
  size_t origin_depth = 0;  // the jump stack's depth once the origin is on it; 0 not yet
  bool walking = false;     // N and P walk it
  bool in_viewer = false;   // the viewer shows a row of it
};
ListState state;

Window list_window() {
  Window w = window_table[WIN_NOTES];
  w.title = state.title.c_str();
  return w;
}

int16_t height() {
  const int16_t h = window_table[WIN_NOTES].inner_height;
  return h < 1 ? 1 : h;
}

void fit() {
  const auto n = int32_t(state.list.rows.size());
  if (state.cursor >= n) state.cursor = n - 1;
  if (state.cursor < 0) state.cursor = 0;
  if (state.first > state.cursor) state.first = state.cursor;
  if (state.cursor >= state.first + height()) state.first = state.cursor - height() + 1;
  if (state.first < 0) state.first = 0;
}

void draw_list() {
  const Window w = list_window();
  draw_frame_record(w, true);
  for (int r = w.top + 1; r <= w.bottom - 1; ++r) {
    if (r < 1 || r >= screen_rows) continue;
    const int32_t i = state.first + (r - w.top - 1);
    const bool bar = i == state.cursor;
    const uint8_t attr = bar ? w.bar_attr : w.text_attr;
    clear_cells(w.left + 1, r, w.right - 1, r, attr);
    if (i >= int32_t(state.list.rows.size()) || w.inner_width < 2) continue;
    const std::string text = code_row_text(state.list.rows[size_t(i)]);
    if (int32_t(text.size()) <= state.hoffset) continue;
    const std::string shown = text.substr(size_t(state.hoffset), size_t(w.inner_width - 1));
    put_text(w.left + 2, r, attr, shown.c_str());
  }
}

// The viewer at the row, the place the query was asked pushed once.
void open_row(int32_t i) {
  if (state.origin_depth == 0) {
    jump_push(state.origin);
    state.origin_depth = jump_depth();
  }
  const CodeRow& row = state.list.rows[size_t(i)];
  // The name the query names is looked for on the line; the files that
  // include a file stand on its name without the extension.
  std::string name = state.list.name;
  if (state.list.query == QUERY_INCLUDERS) name = name.substr(0, name.find('.'));
  if (state.list.query == QUERY_CALLEES || state.list.query == QUERY_CONTAINING) name.clear();
  current_window = state.origin.window >= 0 ? state.origin.window : current_window;
  open_viewer_at(row.file, row.line, name);
  if (state.origin.window == WIN_VIEWER) viewer_return = state.origin.viewer_return;
  state.walked = i;
  state.cursor = i;
  state.in_viewer = true;
}

void back_to_origin() {
  // The origin is on the stack when a row was opened: being there again,
  // it comes off, unless later jumps stand on top of it.
  if (state.origin_depth != 0 && state.origin_depth == jump_depth()) {
    JumpPlace p;
    jump_pop(&p);
    state.origin_depth = 0;
  }
  go_to_place(state.origin);
  state.in_viewer = false;
}

void scroll(int32_t by) {
  state.hoffset += by;
  if (state.hoffset < 0) state.hoffset = 0;
  if (state.hoffset > 255) state.hoffset = 255;
}

// The list's own loop; the quit keys end the program.
void run_list() {
  state.in_viewer = false;
  for (;;) {
    follow_screen_size();
    fit();
    draw_list();
    const uint16_t key = scr_read_key();
    if (status_message_shown()) draw_status_bar();
    const int32_t n = int32_t(state.list.rows.size());
    switch (key) {
      case KEY_UP: --state.cursor; break;
      case KEY_DOWN: ++state.cursor; break;
      case KEY_PGUP:
        state.cursor -= height();
        state.first -= height();
        break;
      case KEY_PGDN:
        state.cursor += height();
        state.first += height();
        break;
      case KEY_HOME: state.cursor = 0; break;
      case KEY_END: state.cursor = n - 1; break;
      case KEY_LEFT: scroll(-SCROLL_STEP); break;
      case KEY_RIGHT: scroll(SCROLL_STEP); break;
      case KEY_ENTER:
        if (n > 0) {
          open_row(state.cursor);
          return;
        }
        break;
      case KEY_ESC:
      case KEY_BACKSPACE: back_to_origin(); return;
      case KEY_ALT_X:
      case KEY_F10:
        back_to_origin();
        quit_requested = true;
        return;
      default: break;
    }
    if (state.first + height() > n) state.first = n - height();
  }
}

}  // namespace

std::string code_row_text(const CodeRow& row) {
  char name[13];
  file_line_name(row.file, name);
  const std::string function = row.function.empty() ? "<global>" : row.function;
  char head[64];
  snprintf(head, sizeof head, "%-12s %-*.*s %5ld ", name, FUNCTION_WIDTH, FUNCTION_WIDTH,
           function.c_str(), long(row.line));
  // The text as cscope shows it: from its first non-blank, a tab a blank.
  std::string text = row.text.substr(std::min(row.text.find_first_not_of(" \t"), row.text.size()));
  for (char& c : text)
    if (c == '\t') c = ' ';
  return head + text;
}

void show_code_list(CodeList list, bool jump_to_one) {
  const bool rows = !list.rows.empty();
  state = ListState{};
  state.list = std::move(list);
  char count[32];
  snprintf(count, sizeof count, ": %zu%s", state.list.rows.size(),
           state.list.stopped ? " (stopped)" : "");
  state.title = std::string(code_query_label(state.list.query)) + " " + state.list.name + count;
  state.origin = place_here();
  state.walking = rows;
  if (jump_to_one && state.list.rows.size() == 1) {
    open_row(0);
    state.in_viewer = false;
  } else if (rows) {
    run_list();
  }
}

void return_to_code_list() { run_list(); }

bool viewer_from_code_list() { return state.in_viewer; }
void viewer_left_code_list() { state.in_viewer = false; }

bool code_list_step(int direction) {
  if (!state.walking) return false;
  const auto n = int32_t(state.list.rows.size());
  const int32_t next = state.walked < 0 ? (direction > 0 ? 0 : n - 1) : state.walked + direction;
  if (next < 0 || next >= n) {
    draw_status_message(direction > 0 ? "The last line of the list" : "The first line of the list");
    return true;
  }
  open_row(next);
  return true;
}

void stop_code_list_walk() { state.walking = false; }

void code_list_jumped_back() {
  if (jump_depth() < state.origin_depth) state.origin_depth = 0;
  state.in_viewer = false;
}

void reset_code_list() { state = ListState{}; }
