// The browsing commands: moving the selection or the view, focus changes.
#include "browser/navigation.h"

#include "browser/code_list.h"
#include "browser/hit_list.h"
#include "browser/main_loop.h"
#include "browser/status_bar.h"
#include "browser/viewer_row.h"
#include "browser/viewer_wrap.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

constexpr int32_t SCROLL_STEP = 8;
constexpr int32_t LINE_ROOM = 256;  // a line and its NUL fit in the line buffer

Window& focused() { return window_table[current_window]; }

// Lines outside the window's lines count as head lines, so that no owner
// entry at or beyond count is ever read.
bool continuation(const Window& w, int32_t line) {
  return w.has_owner && w.owner != nullptr && line >= 0 && line < w.count && w.owner[line] != -1;
}

void step_up(Window& w) {
  --w.cursor;
  if (w.cursor < w.first_visible) --w.first_visible;
}

void step_down(Window& w, int16_t h) {
  ++w.cursor;
  if (w.cursor >= w.first_visible + h) ++w.first_visible;
}

// The cursor keeps its screen row while there is more below.
void step_down_holding(Window& w, int16_t h) {
  ++w.cursor;
  if (w.first_visible + h < w.range_end) ++w.first_visible;
}

void back_to_head(Window& w) {
  while (continuation(w, w.cursor) && w.cursor > w.range_start) step_up(w);
}

void on_to_head_holding(Window& w, int16_t h) {
  while (continuation(w, w.cursor) && w.cursor < w.range_end - 1) step_down_holding(w, h);
}

// The viewer's moves count rows when its lines wrap.
bool wrapped_viewer() { return current_window == WIN_VIEWER && viewer_wraps(); }

void leave(int16_t index) { window_table[index].hoffset = 0; }

void focus_list(int16_t target) {
  focused().hoffset = 0;
  current_window = target;
}

}  // namespace

int32_t hoffset_limit(int16_t index) {
  if (index == WIN_VIEWER && viewer_rows_by_options()) return viewer_hoffset_limit();
  const int32_t most = LINE_ROOM - window_table[index].inner_width;
  return most < 0 ? 0 : most;
}

int16_t page_height(int16_t index) {
  int16_t h = window_table[index].inner_height;
  return h < 1 ? 1 : h;
}

void move_up() {
  Window& w = focused();
  if (wrapped_viewer()) return wrap_scroll_up(1);
  if (!w.has_bar) {
    if (w.first_visible > w.range_start) --w.first_visible;
    return;
  }
  if (w.cursor <= w.range_start) return;
  step_up(w);
  back_to_head(w);
  if (w.cursor == w.range_start) {
    while (continuation(w, w.cursor) && w.cursor < w.range_end - 1)
      step_down(w, page_height(current_window));
  }
}

void move_down() {
  Window& w = focused();
  const int16_t h = page_height(current_window);
  if (wrapped_viewer()) return wrap_scroll_down(1);
  if (!w.has_bar) {
    if (w.first_visible + h < w.range_end) ++w.first_visible;
    return;
  }
  if (w.cursor >= w.range_end - 1) return;
  step_down(w, h);
  while (continuation(w, w.cursor) && w.cursor < w.range_end - 1) step_down(w, h);
  if (w.cursor == w.range_end - 1) back_to_head(w);
}

void page_up() {
  Window& w = focused();
  const int16_t h = page_height(current_window);
  if (wrapped_viewer()) return wrap_scroll_up(h);
  if (!w.has_bar) {
    if (w.first_visible > w.range_start) {
      w.first_visible = int32_t(w.first_visible - h);
      if (w.first_visible < w.range_start) w.first_visible = w.range_start;
    }
    return;
  }
  if (!(w.first_visible > w.range_start || w.cursor > w.range_start)) return;
  w.first_visible = int32_t(w.first_visible - h);
  if (w.first_visible < w.range_start) w.first_visible = w.range_start;
  w.cursor = int32_t(w.cursor - h);
  if (w.cursor < w.range_start) w.cursor = w.range_start;
  on_to_head_holding(w, h);
}

// The view one page on, not past the end of the range and not before its start.
static void view_page_down(Window& w, int16_t h) {
  w.first_visible = int32_t(w.first_visible + h);
  if (w.first_visible + h > w.range_end) w.first_visible = int32_t(w.range_end - h);
  if (w.first_visible < w.range_start) w.first_visible = w.range_start;
}

void page_down() {
  Window& w = focused();
  const int16_t h = page_height(current_window);
  if (wrapped_viewer()) return wrap_scroll_down(h);
  if (!w.has_bar) {
    if (w.first_visible + h < w.range_end) view_page_down(w, h);
    return;
  }
  if (!(w.first_visible + h < w.range_end || w.cursor < w.range_end - 1)) return;
  view_page_down(w, h);
  w.cursor = int32_t(w.cursor + h);
  if (w.cursor > w.range_end - 1) w.cursor = int32_t(w.range_end - 1);
  back_to_head(w);
}

void go_home() {
  Window& w = focused();
  if (wrapped_viewer()) return wrap_home();
  if (!w.has_bar) {
    if (w.first_visible > w.range_start) w.first_visible = w.range_start;
    return;
  }
  if (!(w.first_visible > w.range_start || w.cursor > w.range_start)) return;
  w.first_visible = w.range_start;
  w.cursor = w.range_start;
  on_to_head_holding(w, page_height(current_window));
}

void go_end() {
  Window& w = focused();
  const int16_t h = page_height(current_window);
  if (wrapped_viewer()) return wrap_end();
  if (!(w.first_visible + h < w.range_end || (w.has_bar && w.cursor < w.range_end - 1))) return;
  w.first_visible = int32_t(w.range_end - h);
  if (w.first_visible < w.range_start) w.first_visible = w.range_start;
  if (!w.has_bar) return;
  w.cursor = int32_t(w.range_end - 1);
  back_to_head(w);
}

void scroll_left() {
  Window& w = focused();
  if (w.hoffset <= 0) return;
  w.hoffset = int32_t(w.hoffset - SCROLL_STEP);
  if (w.hoffset < 0) w.hoffset = 0;
}

void scroll_right() {
  Window& w = focused();
  const int32_t most = hoffset_limit(current_window);
  if (w.hoffset >= most) return;
  w.hoffset = int32_t(w.hoffset + SCROLL_STEP);
  if (w.hoffset > most) w.hoffset = most;
}

void open_entry() {
  Window& w = focused();
  if (current_window == WIN_VIEWER || current_window == WIN_NOTES) return;
  if (current_window != WIN_FILES) {
    if (w.child == WIN_NONE) return;
    leave(current_window);
    current_window = w.child;
    return;
  }
  // An empty range denotes no entry: the cursor then stands outside it.
  if (w.cursor < w.range_start || w.cursor >= w.range_end || w.cursor >= w.count) return;
  leave(WIN_FILES);
  const int16_t entry = int16_t(continuation(w, w.cursor) ? w.owner[w.cursor] : w.cursor);
  load_viewer_file(entry);
  viewer_left_code_list();
  Window& v = window_table[WIN_VIEWER];
  v.range_start = 0;
  v.range_end = v.count;
  v.first_visible = 0;
  v.hoffset = 0;
  viewer_return = WIN_FILES;
  current_window = WIN_VIEWER;
}

void go_back() {
  int16_t to;
  switch (current_window) {
    case WIN_GROUPS: to = WIN_SECTIONS; break;
    case WIN_FILES: to = WIN_GROUPS; break;
    case WIN_VIEWER:
      if (viewer_from_code_list()) {
        leave(WIN_VIEWER);
        return_to_code_list();
        return;
      }
      if (viewer_return == WIN_HIT_LIST) {
        leave(WIN_VIEWER);
        reopen_hit_list();
        return;
      }
      to = viewer_return;
      break;
    case WIN_NOTES: to = notes_return; break;
    default: return;
  }
  leave(current_window);
  current_window = to;
}

// As less's q: what covers the screen is closed; the lists are no place to
// quit by a letter, so the way out is told instead.
void close_command() {
  if (window_table[current_window].full_screen)
    go_back();
  else
    draw_quit_hint();
}

void focus_sections() { focus_list(WIN_SECTIONS); }
void focus_groups() { focus_list(WIN_GROUPS); }
void focus_files() { focus_list(WIN_FILES); }

void open_notes() {
  if (current_window == WIN_NOTES) return;
  notes_return = current_window;
  leave(current_window);
  current_window = WIN_NOTES;
  window_table[WIN_NOTES].first_visible = 0;
}

namespace {

// The cursor on line 'line', the range of the parent's selection, the view
// around it.
void place_bar(int16_t index, int32_t line) {
  Window& w = window_table[index];
  w.cursor = line;
  if (w.cursor < w.first_visible || w.cursor >= w.first_visible + page_height(index))
    w.first_visible = w.cursor;
  fit_view(index);
}

// The range a child takes from its parent's selected line, as sync_children
// gives it.
void child_range(int16_t p) {
  Window& c = window_table[window_table[p].child];
  child_run(p, window_table[p].cursor, &c.range_start, &c.range_end);
}

}  // namespace

void follow_file(int16_t file) {
  const Window& files = window_table[WIN_FILES];
  if (file < 0 || file >= files.count || window_table[WIN_SECTIONS].count == 0 ||
      window_table[WIN_GROUPS].count == 0)
    return;
  const int16_t head = int16_t(continuation(files, file) ? files.owner[file] : file);
  const int32_t group = parent_line(WIN_GROUPS, head);
  const int32_t section = parent_line(WIN_SECTIONS, group);
  place_bar(WIN_SECTIONS, section);
  child_range(WIN_SECTIONS);
  place_bar(WIN_GROUPS, group);
  child_range(WIN_GROUPS);
  place_bar(WIN_FILES, head);
}

void fit_view(int16_t index) {
  Window& w = window_table[index];
  const int16_t h = page_height(index);
  const int32_t most = hoffset_limit(index);
  if (w.hoffset > most) w.hoffset = most;
  if (!w.has_bar) {
    int32_t last = int32_t(w.range_end - 1);
    if (w.first_visible > last) w.first_visible = last;
    if (w.first_visible < w.range_start) w.first_visible = w.range_start;
    return;
  }
  if (w.range_start >= w.range_end) {
    w.cursor = w.first_visible = w.range_start;
    return;
  }
  if (w.cursor < w.range_start) w.cursor = w.range_start;
  if (w.cursor >= w.range_end) w.cursor = int32_t(w.range_end - 1);
  if (w.cursor < w.first_visible) w.first_visible = w.cursor;
  if (w.cursor >= w.first_visible + h) w.first_visible = int32_t(w.cursor - h + 1);
  // A taller window shows as much of its range as it can, so that the next
  // sync_children does not take the view for one outside the range.
  if (w.first_visible + h > w.range_end) w.first_visible = int32_t(w.range_end - h);
  if (w.first_visible < w.range_start) w.first_visible = w.range_start;
}

// sync_children keeps a child's view while it lies inside the new range as
// judged by the window's height. A window too small to show a line (height
// below 1) could so keep a cursor outside its range; it is reset the way
// sync_children resets a child, and its own children follow it.
void sync_views() {
  sync_children(current_window);
  for (int16_t c = window_table[current_window].child; c != WIN_NONE; c = window_table[c].child) {
    Window& w = window_table[c];
    if (w.inner_height >= 1) continue;
    const bool fits =
        w.range_start == w.range_end
            ? w.cursor == w.range_start && w.first_visible == w.range_start
            : w.cursor >= w.range_start && w.cursor < w.range_end && w.first_visible == w.cursor;
    if (fits) continue;
    w.cursor = w.first_visible = w.range_start;
    sync_children(c);
  }
}
