// Checks of the window table that must hold whenever the program waits.
#include "tests/support/table_invariants.h"

#include <cstdio>
#include <cstring>

#include "browser/navigation.h"
#include "index/window_table.h"

namespace {

std::string fault(const char* format, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0) {
  char text[200];
  snprintf(text, sizeof text, format, a, b, c, d, e);
  return text;
}

// The range sync_children gives child c of window p, or false when the
// parent's cursor names none of its lines (then the child's range must be
// empty and at the start of its view).
bool expected_range(const Window& p, const Window& c, int* start, int* end) {
  if (p.cursor < 0 || p.cursor >= p.count) return false;
  *start = p.first_child[p.cursor];
  *end = p.cursor < p.count - 1 ? p.first_child[p.cursor + 1] : c.count;
  return true;
}

}  // namespace

std::string check_loaded_table() {
  for (int w = 0; w < WINDOW_COUNT; w++) {
    const Window& win = window_table[w];
    if (win.count < 0 || win.count > max_lines[w])
      return fault("window %d: count %d outside 0..%d", w, win.count, max_lines[w]);
    if (w == WIN_VIEWER) continue;
    for (int i = 0; i < win.count; i++) {
      if (win.lines[i] == nullptr) return fault("window %d: line %d is null", w, i);
      if (strlen(win.lines[i]) > 255) return fault("window %d: line %d longer than 255", w, i);
    }
  }
  if (window_table[WIN_SECTIONS].count < 1) return "no section loaded";
  for (int w = WIN_SECTIONS; w <= WIN_GROUPS; w++) {
    const Window& p = window_table[w];
    const Window& c = window_table[p.child];
    int previous = 0;
    for (int i = 0; i < p.count; i++) {
      int first = p.first_child[i];
      if (first < previous || first > c.count)
        return fault("window %d: first_child[%d] = %d (previous %d)", w, i, first, previous);
      previous = first;
    }
  }
  const Window& files = window_table[WIN_FILES];
  // A continuation line belongs to the most recent head line, 0 before any.
  int last_head = 0;
  for (int i = 0; i < files.count; i++) {
    int o = files.owner[i];
    if (o == -1) {
      last_head = i;
    } else if (o != last_head) {
      return fault("files: owner[%d] = %d, the head line before it is %d", i, o, last_head);
    }
  }
  return "";
}

std::string check_browsing_table() {
  if (current_window < 0 || current_window >= WINDOW_COUNT)
    return fault("current_window %d", current_window);
  for (int w = 0; w < WINDOW_COUNT; w++) {
    const Window& win = window_table[w];
    // The viewer may keep the range of a file that a search replaced.
    const int limit = w == WIN_VIEWER ? max_lines[w] : win.count;
    if (win.count < 0 || win.count > max_lines[w])
      return fault("window %d: count %d", w, win.count);
    if (win.range_start < 0 || win.range_start > win.range_end || win.range_end > limit)
      return fault("window %d: range [%d, %d) with count %d", w, win.range_start, win.range_end,
                   win.count);
    if (win.first_visible < win.range_start)
      return fault("window %d: first_visible %d before range start %d", w, win.first_visible,
                   win.range_start);
    const int32_t most = hoffset_limit(int16_t(w));
    if (win.hoffset < 0 || win.hoffset > most)
      return fault("window %d: hoffset %d outside 0..%d", w, win.hoffset, most);
    if (!win.has_bar) {
      if (win.cursor != 0)
        return fault("window %d: cursor %d in a window without bar", w, win.cursor);
      continue;
    }
    const int h = win.inner_height < 1 ? 1 : win.inner_height;
    if (win.range_start == win.range_end) {
      if (win.cursor != win.range_start || win.first_visible != win.range_start)
        return fault("window %d: empty range at %d, cursor %d, first_visible %d", w,
                     win.range_start, win.cursor, win.first_visible);
      continue;
    }
    if (win.cursor < win.range_start || win.cursor >= win.range_end)
      return fault("window %d: cursor %d outside range [%d, %d)", w, win.cursor, win.range_start,
                   win.range_end);
    if (win.cursor < win.first_visible || win.cursor >= win.first_visible + h)
      return fault("window %d: cursor %d not in view from %d, height %d", w, win.cursor,
                   win.first_visible, h);
  }
  for (int p = current_window; window_table[p].child != WIN_NONE; p = window_table[p].child) {
    const Window& parent = window_table[p];
    const Window& child = window_table[parent.child];
    int start = 0;
    int end = 0;
    if (!expected_range(parent, child, &start, &end)) {
      if (child.range_start != child.range_end)
        return fault("window %d: parent cursor %d names no line, range [%d, %d) not empty",
                     parent.child, parent.cursor, child.range_start, child.range_end);
      continue;
    }
    if (child.range_start != start || child.range_end != end)
      return fault("window %d: range [%d, %d), parent selection gives [%d, %d)", parent.child,
                   child.range_start, child.range_end, start, end);
  }
  return "";
}
