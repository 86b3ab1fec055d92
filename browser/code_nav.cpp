// The code queries asked from the browser: the name at the word cursor or
// typed, the menu of queries, the list or the jump, the way back.
#include "browser/code_nav.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "browser/code_list.h"
#include "browser/code_query.h"
#include "browser/code_table.h"
#include "browser/jump_stack.h"
#include "browser/layout.h"
#include "browser/line_editor.h"
#include "browser/main_loop.h"
#include "browser/render.h"
#include "browser/screen_clip.h"
#include "browser/screen_resize.h"
#include "browser/status_bar.h"
#include "browser/word_cursor.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "xref/xref_table.h"

namespace {

// The longest name the prompt takes (a line of the find field's width).
constexpr int16_t NAME_FIELD = 72;

const char* const menu_lines[CODE_QUERY_COUNT] = {
    "1  Definitions of this name",  "2  Uses of this name",
    "3  Functions calling it",      "4  Functions it calls",
    "5  Files including this file", "6  Definitions whose name holds it",
};
constexpr uint8_t MENU_ATTR = 0x70;
constexpr uint8_t MENU_BAR_ATTR = 0x1F;
constexpr int MENU_WIDTH = 40;

const char* prompt_label = "";
uint8_t prompt_resized() {
  redraw_for_new_size();
  draw_prompt_label(prompt_label);
  return status_row();
}

// The name typed on the status row, offered as 'text'; false for none
// (Esc, or Enter on an empty field).
bool ask_name(CodeQuery q, std::string* name) {
  char text[NAME_FIELD + 1];
  snprintf(text, sizeof text, "%s", name->c_str());
  prompt_label = code_query_prompt(q);
  dialog_resized = prompt_resized;
  const int col = draw_prompt_label(prompt_label);
  const int16_t len = edit_text(uint8_t(col), status_row(), STATUS_ATTR, text, NAME_FIELD);
  dialog_resized = nullptr;
  draw_status_bar();
  // Blanks around a name are no part of it.
  std::string typed(text, size_t(len > 0 ? len : 0));
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  *name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  return true;
}

// The menu box in the middle of the screen above the status row.
Window menu_window(const std::string& name) {
  static std::string title;
  title = name.empty() ? std::string("Find") : name;
  Window w{};
  const int width = screen_cols < MENU_WIDTH + 2 ? screen_cols : MENU_WIDTH + 2;
  const int height = CODE_QUERY_COUNT + 2;
  const int left = (screen_cols - width) / 2 + 1;
  int top = (screen_rows - 1 - height) / 2 + 1;
  if (top < 1) top = 1;
  w.left = uint8_t(left);
  w.top = uint8_t(top);
  w.right = uint8_t(left + width - 1);
  w.bottom = uint8_t(top + height - 1);
  w.text_attr = MENU_ATTR;
  w.title = title.c_str();
  w.inner_width = int16_t(width - 2);
  w.inner_height = int16_t(height - 2);
  return w;
}

void draw_menu(const std::string& name, int bar) {
  draw_windows();
  const Window w = menu_window(name);
  draw_frame_record(w, true);
  for (int k = 0; k < CODE_QUERY_COUNT; ++k) {
    const int row = w.top + 1 + k;
    if (row >= screen_rows) break;
    const uint8_t attr = k == bar ? MENU_BAR_ATTR : MENU_ATTR;
    clear_cells(w.left + 1, row, w.right - 1, row, attr);
    put_text(w.left + 2, row, attr, menu_lines[k]);
  }
}

// The query chosen in the menu: a digit, or the bar and Enter; none for Esc.
CodeQuery choose_query(const std::string& name) {
  int bar = 0;
  for (;;) {
    follow_screen_size();
    draw_menu(name, bar);
    const uint16_t key = scr_read_key();
    if (key >= '1' && key < '1' + CODE_QUERY_COUNT) return CodeQuery(key - '0');
    switch (key) {
      case KEY_UP: bar = bar > 0 ? bar - 1 : CODE_QUERY_COUNT - 1; break;
      case KEY_DOWN: bar = (bar + 1) % CODE_QUERY_COUNT; break;
      case KEY_HOME: bar = 0; break;
      case KEY_END: bar = CODE_QUERY_COUNT - 1; break;
      case KEY_ENTER: return CodeQuery(bar + 1);
      case KEY_ESC:
      case 'q':
      case 'Q': return QUERY_NONE;
      case KEY_ALT_X:
      case KEY_F10: quit_requested = true; return QUERY_NONE;
      default: break;
    }
  }
}

// What the prompt offers for the files including a file: the viewer's
// file, or the one selected in Files.
std::string offered_file() {
  char file[13] = "";
  const Window& f = window_table[WIN_FILES];
  if (current_window == WIN_VIEWER && viewer_file >= 0) {
    file_line_name(viewer_file, file);
  } else if (current_window == WIN_FILES && f.cursor >= f.range_start && f.cursor < f.range_end &&
             f.cursor < f.count) {
    const bool continuation = f.has_owner && f.owner != nullptr && f.owner[f.cursor] != -1;
    file_line_name(int16_t(continuation ? f.owner[f.cursor] : f.cursor), file);
  }
  return file;
}

// The query's answer: nothing found is said on the status row; one
// definition asked by Ctrl-] (or --tag) is jumped to at once, as vi's tag
// jump does; else the list.
void ask_code_query(CodeQuery q, const std::string& name, bool jump_to_one) {
  CodeList list;
  if (!run_code_query(q, name, &list)) return;
  if (list.rows.empty()) {
    std::string text =
        std::string(code_query_label(q)) + " " + name + (list.stopped ? ": stopped" : ": none");
    const XrefTable* t = code_table();
    if (!list.stopped && t != nullptr && !t->problem.empty()) text += " (" + t->problem + ")";
    draw_status_message(text.c_str());
    return;
  }
  show_code_list(std::move(list), jump_to_one);
}

}  // namespace

void tag_jump_command() {
  std::string name;
  if (!word_cursor_name(&name) && !ask_name(QUERY_DEFINITIONS, &name)) return;
  ask_code_query(QUERY_DEFINITIONS, name, true);
}

void code_menu_command() {
  std::string name;
  word_cursor_name(&name);
  const CodeQuery q = choose_query(name);
  if (q == QUERY_NONE) return;
  // The name at the cursor is taken as it is; else one is asked for.
  if (!word_cursor_name(&name, q == QUERY_INCLUDERS)) {
    name = q == QUERY_INCLUDERS ? offered_file() : std::string();
    if (!ask_name(q, &name)) return;
  }
  ask_code_query(q, name, false);
}

void jump_back_command() {
  JumpPlace p;
  if (!jump_pop(&p)) {
    draw_status_message("No jump to go back from");
    return;
  }
  go_to_place(p);
  code_list_jumped_back();
}

void open_tag(const char* name) { ask_code_query(QUERY_DEFINITIONS, name, true); }
