// The back stack of the jumps, and opening the viewer at a line.
#include "browser/jump_stack.h"

#include <string>
#include <vector>

#include "browser/main_loop.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

// As deep as anyone follows calls; the oldest place goes first.
constexpr size_t JUMP_DEPTH = 64;

std::vector<JumpPlace> jumps;

// The viewer's file, loaded unless it is shown already, with its range.
void show_file(int16_t file) {
  if (viewer_file != file || window_table[WIN_VIEWER].lines == nullptr) load_viewer_file(file);
  Window& v = window_table[WIN_VIEWER];
  v.range_start = 0;
  v.range_end = v.count;
}

}  // namespace

JumpPlace place_here() {
  JumpPlace p;
  p.window = current_window;
  p.viewer_return = viewer_return;
  if (current_window == WIN_VIEWER) {
    const Window& v = window_table[WIN_VIEWER];
    p.file = viewer_file;
    p.first_visible = v.first_visible;
    p.hoffset = v.hoffset;
    p.word = word_cursor_place();
  }
  return p;
}

void go_to_place(const JumpPlace& p) {
  window_table[current_window].hoffset = 0;
  if (p.window != WIN_VIEWER || p.file < 0) {
    current_window = p.window >= 0 ? p.window : WIN_SECTIONS;
    return;
  }
  show_file(p.file);
  Window& v = window_table[WIN_VIEWER];
  v.first_visible = p.first_visible < v.count ? p.first_visible : 0;
  v.hoffset = p.hoffset;
  word_cursor_restore(p.word);
  viewer_return = p.viewer_return >= 0 ? p.viewer_return : WIN_FILES;
  current_window = WIN_VIEWER;
}

void jump_push(const JumpPlace& place) {
  if (jumps.size() >= JUMP_DEPTH) jumps.erase(jumps.begin());
  jumps.push_back(place);
}

bool jump_pop(JumpPlace* place) {
  if (jumps.empty()) return false;
  *place = jumps.back();
  jumps.pop_back();
  return true;
}

size_t jump_depth() { return jumps.size(); }

void reset_jump_stack() { jumps.clear(); }

void open_viewer_at(int16_t file, int32_t line, const std::string& name) {
  window_table[current_window].hoffset = 0;
  if (current_window != WIN_VIEWER) viewer_return = current_window;
  show_file(file);
  Window& v = window_table[WIN_VIEWER];
  // The first stored line of the file's line (a long line is in pieces).
  int32_t at = v.count > 0 ? v.count - 1 : 0;
  for (int32_t i = 0; i < v.count; ++i) {
    if (viewer_file_line(i) >= line - 1) {
      at = i;
      break;
    }
  }
  v.first_visible = at - v.inner_height / 2;
  if (v.first_visible < 0) v.first_visible = 0;
  v.hoffset = 0;
  word_cursor_on(at, name);
  current_window = WIN_VIEWER;
}
