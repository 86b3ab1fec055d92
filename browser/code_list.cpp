// The list of a code query, shown in a HitWindow: its rows, its keys, its
// way back.
#include "browser/code_list.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "browser/help_window.h"
#include "browser/hit_list.h"
#include "browser/hit_window.h"
#include "browser/input_dispatch.h"
#include "browser/jump_stack.h"
#include "browser/key_table.h"
#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/status_bar.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"

namespace {

constexpr int FUNCTION_WIDTH = 16;

struct ListState {
  CodeList list;
  HitWindow window;
  int32_t walked = -1;      // the row opened last
  JumpPlace origin;         // where the query was asked
  size_t origin_depth = 0;  // the jump stack's depth once the origin is on it; 0 not yet
  bool walking = false;     // N and P walk it
  bool in_viewer = false;   // the viewer shows a row of it
};
ListState state;

std::string list_row_text(const HitRows&, size_t i) { return code_row_text(state.list.rows[i]); }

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
  if (state.origin.window >= 0) current_window = state.origin.window;
  open_viewer_at(row.file, row.line, name);
  if (state.origin.window == WIN_VIEWER) viewer_return = state.origin.viewer_return;
  state.walked = i;
  state.window.cursor = i;
  state.in_viewer = true;
}

void back_to_origin() {
  // The origin is on the stack once a row was opened: being there again,
  // it comes off, unless later jumps stand on top of it.
  if (state.origin_depth != 0 && state.origin_depth == jump_depth()) {
    JumpPlace p;
    jump_pop(&p);
    state.origin_depth = 0;
  }
  go_to_place(state.origin);
  state.in_viewer = false;
}

// The list's own loop until Enter opens a row, Esc (or Backspace) goes
// back, or the user quits.
void run_list() {
  state.in_viewer = false;
  for (;;) {
    follow_screen_size();
    hit_window_fit(&state.window);
    draw_hit_window(state.window);
    const Input in = read_input();
    if (status_message_shown()) draw_status_bar();
    const OptionField field = key_field(in.key);
    if (in.key == KEY_ESC || in.key == KEY_BACKSPACE || field == RUN_CLOSE) {
      back_to_origin();
      return;
    }
    if (field == RUN_QUIT || (field == RUN_HELP_WINDOW && show_help())) {
      back_to_origin();
      quit_requested = true;
      return;
    }
    if (in.key == KEY_ENTER) {
      open_row(state.window.cursor);
      return;
    }
    hit_window_move(&state.window, in.key);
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
    if (c == '\t' || c == '\0') c = ' ';
  return head + text;
}

void show_code_list(CodeList list, bool jump_to_one) {
  state = ListState{};
  state.list = std::move(list);
  const size_t n = state.list.rows.size();
  HitWindow& w = state.window;
  w.row_text = list_row_text;
  for (const CodeRow& r : state.list.rows) hit_rows_add(&w.rows, r.file, r.line - 1, -1, "", 0);
  w.title = std::string(code_query_label(state.list.query)) + " " + state.list.name;
  w.footer = std::to_string(n) + (n == 1 ? " line" : " lines") + " in " +
             std::to_string(w.rows.files) + (w.rows.files == 1 ? " file" : " files") +
             (state.list.stopped ? " (stopped)" : "");
  state.origin = place_here();
  state.walking = n > 0;
  // The list opened last is this one: N and P walk it, not the hit list.
  hit_walk_end();
  if (jump_to_one && n == 1) {
    open_row(0);
    state.in_viewer = false;
  } else if (n > 0) {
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
