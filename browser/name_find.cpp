// The name find: its prompt on the status row, the search of a list
// window's lines, and the bars moved to the line found.
#include "browser/name_find.h"

#include <cstring>

#include "browser/layout.h"
#include "browser/line_editor.h"
#include "browser/navigation.h"
#include "browser/render.h"
#include "browser/screen_clip.h"
#include "browser/status_bar.h"
#include "collection/ascii_fold.h"
#include "index/window_table.h"
#include "screen/screen.h"

namespace {

// The name's greatest length, and its field's width.
constexpr int16_t NAME_FIELD = 40;
constexpr uint16_t KEY_CTRL_S = 0x0013;

// The text of the last name find, for Ctrl-S in an empty field.
char last_name[NAME_FIELD + 1] = "";

bool holds(const char* line, const char* text) {
  const size_t n = strlen(text);
  for (; *line != '\0'; ++line) {
    size_t k = 0;
    while (k < n && line[k] != '\0' &&
           ascii_lower(uint8_t(line[k])) == ascii_lower(uint8_t(text[k])))
      ++k;
    if (k == n) return true;
  }
  return n == 0;
}

bool continuation(const Window& w, int32_t line) {
  return w.has_owner && w.owner != nullptr && w.owner[line] != -1;
}

// The line of parent p whose run holds child line c: the last one whose
// run begins at or before it (a run before it may be empty).
int32_t owner_line(const Window& p, int32_t c) {
  int32_t lo = 0, hi = p.count - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (p.first_child[mid] <= c)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// The head line of the entry that line is part of. A description line
// that opens a group's run belongs to a file line of a group before it (the
// loader's most recent head line): it stands for itself, as the bar can
// stand on it there.
int32_t head_of(const Window& w, int32_t line) {
  if (!continuation(w, line)) return line;
  const int32_t head = w.owner[line];
  const Window& groups = window_table[WIN_GROUPS];
  if (groups.count > 0 && head < groups.first_child[owner_line(groups, line)]) return line;
  return head;
}

// The entry the bar is on (the first line when the bar stands on none: an
// empty range at the end of the lines).
int32_t current_entry(const Window& w) {
  return w.cursor >= 0 && w.cursor < w.count ? head_of(w, w.cursor) : 0;
}

// The line after the last of the entry that begins at line.
int32_t entry_end(const Window& w, int32_t line) {
  int32_t end = line + 1;
  while (end < w.count && continuation(w, end) && w.owner[end] == line) ++end;
  return end;
}

int16_t parent_of(int16_t w) {
  for (int16_t p = 0; p < WINDOW_COUNT; ++p)
    if (window_table[p].child == w) return p;
  return WIN_NONE;
}

// The view holds the bar: unchanged if it does within the range, else the
// bar on its top row, as far as the range lets.
void show_bar(Window& w, int16_t index) {
  const int32_t h = page_height(index);
  if (w.cursor >= w.first_visible && w.cursor < w.first_visible + h &&
      w.first_visible >= w.range_start && w.first_visible + h <= w.range_end)
    return;
  w.first_visible = w.cursor;
  if (w.first_visible + h > w.range_end) w.first_visible = w.range_end - h;
  if (w.first_visible < w.range_start) w.first_visible = w.range_start;
}

// The three lists' places, to go back to.
struct ListPlace {
  int32_t cursor, first_visible, range_start, range_end;
};
struct OutlinePlace {
  ListPlace lists[3];
  int16_t focus;
};

OutlinePlace outline_place() {
  OutlinePlace p{};
  for (int16_t i = 0; i < 3; ++i) {
    const Window& w = window_table[i];
    p.lists[i] = ListPlace{w.cursor, w.first_visible, w.range_start, w.range_end};
  }
  p.focus = current_window;
  return p;
}

void go_back_to(const OutlinePlace& p) {
  for (int16_t i = 0; i < 3; ++i) {
    Window& w = window_table[i];
    w.cursor = p.lists[i].cursor;
    w.first_visible = p.lists[i].first_visible;
    w.range_start = p.lists[i].range_start;
    w.range_end = p.lists[i].range_end;
    // The screen may have changed size meanwhile.
    fit_view(i);
  }
  current_window = p.focus;
}

void draw_prompt(const EditField& f, bool found) {
  clear_status_row();
  draw_name_label();
  draw_edit_field(f, FIND_FIELD_COL, status_row(), STATUS_ATTR);
  if (!found) {
    draw_name_missing(FIND_FIELD_COL + f.len);
    place_cursor(FIND_FIELD_COL + f.pos, status_row());
  }
}

}  // namespace

int32_t find_name_from(int16_t index, int32_t from, const char* text) {
  const Window& w = window_table[index];
  if (w.count <= 0 || text[0] == '\0') return -1;
  if (from < 0 || from >= w.count) from = 0;
  for (int32_t k = 0; k < w.count; ++k) {
    const int32_t line = (from + k) % w.count;
    if (holds(w.lines[line], text)) return head_of(w, line);
  }
  return -1;
}

void select_outline_line(int16_t index, int32_t line) {
  Window& w = window_table[index];
  const int16_t parent = parent_of(index);
  if (parent != WIN_NONE && window_table[parent].count > 0) {
    const Window& p = window_table[parent];
    const int32_t owner = owner_line(p, line);
    select_outline_line(parent, owner);
    w.range_start = p.first_child[owner];
    w.range_end = owner + 1 < p.count ? p.first_child[owner + 1] : w.count;
  }
  w.cursor = line;
  show_bar(w, index);
}

void find_name_command() {
  const int16_t index = current_window;
  if (index != WIN_SECTIONS && index != WIN_GROUPS && index != WIN_FILES) return;
  if (window_table[index].count <= 0) return;
  const OutlinePlace start = outline_place();
  char text[NAME_FIELD + 1] = "";
  EditField field = edit_field(text, NAME_FIELD);
  bool found = true;
  for (;;) {
    follow_screen_size();
    sync_views();
    draw_windows();
    draw_prompt(field, found);
    const uint16_t key = read_dialog_key();
    if (key == KEY_RESIZE) continue;
    if (key == KEY_ENTER) break;
    if (key == KEY_ESC) {
      go_back_to(start);
      break;
    }
    const Window& w = window_table[index];
    int32_t from;
    if (key == KEY_CTRL_S) {
      // Again: the next entry; in an empty field the last name.
      if (field.len == 0) {
        if (last_name[0] == '\0') continue;
        strcpy(text, last_name);
        field = edit_field(text, NAME_FIELD);
        field.first_key = false;
        from = current_entry(w);
      } else {
        from = entry_end(w, current_entry(w));
      }
    } else {
      if (!edit_key(field, key)) continue;
      if (field.len == 0) {
        // Nothing to find: the place the find began.
        go_back_to(start);
        found = true;
        continue;
      }
      // Still the entry found so far if it holds the longer text.
      from = current_entry(w);
    }
    strcpy(last_name, text);
    const int32_t line = find_name_from(index, from, text);
    found = line >= 0;
    if (found) select_outline_line(index, line);
  }
  draw_status_bar();
}

void reset_name_find() { last_name[0] = '\0'; }
