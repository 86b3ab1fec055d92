// The window table, its start values and the ranges of the child windows.
#include "index/window_table.h"

#include "index/viewer_loader.h"

// Keeps the lines shown in each child window in step with the line selected in its parent. The
// child links chain the windows, and a parent's first_child array gives, for each of its lines,
// the child line where its run starts; the run ends where the next one starts, or at the child's
// count. sync_children carries a changed cursor down that chain, while the lookups below read the
// same arrays and change nothing. Both depend on the counts and first_child arrays being filled
// first.
const int16_t max_lines[WINDOW_COUNT] = {64, 256, 2048, 4096, 256};

const Window initial_window_table[WINDOW_COUNT] = {
    {1, 1, 80, 7, 0x20, 0x70, 0x2F,    "Sections", 78,      5, 0,      1,
     0, 0, 0,  0, 0,    0,    nullptr, WIN_GROUPS, nullptr, 0, nullptr},
    {1, 8, 80, 14, 0x30, 0x70, 0x3F,    "Groups",  78,      5, 0,      1,
     0, 0, 0,  0,  0,    0,    nullptr, WIN_FILES, nullptr, 0, nullptr},
    {1, 15, 80, 24, 0x17, 0x70, 0x1F,    "Files",  78,      8, 0,      1,
     0, 0,  0,  0,  0,    0,    nullptr, WIN_NONE, nullptr, 1, nullptr},
    {1, 1, 80, 24, 0x17, 0x70, 0x1F,    viewer_name, 78,      22, 0,      0,
     1, 0, 0,  0,  0,    0,    nullptr, WIN_NONE,    nullptr, 0,  nullptr},
    {1, 1, 80, 24, 0x17, 0x70, 0x1F,    "Notes",  78,      22, 0,      0,
     1, 0, 0,  0,  0,    0,    nullptr, WIN_NONE, nullptr, 0,  nullptr},
};

Window window_table[WINDOW_COUNT] = {
    initial_window_table[0], initial_window_table[1], initial_window_table[2],
    initial_window_table[3], initial_window_table[4],
};

int16_t current_window = WIN_SECTIONS;

void reset_ranges() {
  for (Window& w : window_table) {
    w.range_start = 0;
    w.range_end = w.count;
  }
  current_window = WIN_SECTIONS;
}

// Strict: the walk steps to the child before it compares, so a window does not count as its own
// descendant.
bool is_descendant(int16_t w, int16_t a) {
  // The child links form a chain of at most WINDOW_COUNT steps.
  int16_t x = a;
  for (int step = 0; step < WINDOW_COUNT; ++step) {
    x = window_table[x].child;
    if (x == WIN_NONE) return false;
    if (x == w) return true;
  }
  return false;
}

void sync_children(int16_t p) {
  for (int step = 0; step < WINDOW_COUNT; ++step) {
    const Window& parent = window_table[p];
    int16_t c = parent.child;
    if (c == WIN_NONE) return;
    Window& child = window_table[c];
    if (parent.cursor < 0 || parent.cursor >= parent.count || parent.first_child == nullptr) {
      // The parent selects no line (its own range is empty at its end): no
      // run of the child applies, so the child gets the empty range at its end.
      child.range_start = child.count;
      child.range_end = child.count;
      child.cursor = child.count;
      child.first_visible = child.count;
    } else {
      child.range_start = parent.first_child[parent.cursor];
      child.range_end =
          parent.cursor < parent.count - 1 ? parent.first_child[parent.cursor + 1] : child.count;
      // The scroll position survives only if a full page from it lies inside the new run. With run
      // 10 to 15 and height 5, first_visible 10 stays but 11 reaches 16 and goes back to 10, with
      // the cursor. A run shorter than the page always starts over.
      if (child.first_visible < child.range_start ||
          child.first_visible + child.inner_height > child.range_end) {
        child.first_visible = child.range_start;
        child.cursor = child.range_start;
      }
    }
    // The child's cursor is settled by now, so the next step derives the grandchild's range from
    // it.
    p = c;
  }
}

void reset_window_table() {
  for (int i = 0; i < WINDOW_COUNT; ++i) window_table[i] = initial_window_table[i];
  current_window = WIN_SECTIONS;
}

void child_run(int16_t p, int32_t i, int32_t* first, int32_t* end) {
  const Window& w = window_table[p];
  const int32_t count = window_table[w.child].count;
  *first = i < w.count ? w.first_child[i] : count;
  *end = i + 1 < w.count ? w.first_child[i + 1] : count;
}

// Empty runs hold no line and are passed over. The result 0 also stands for a child line in no
// run.
int32_t parent_line(int16_t p, int32_t c) {
  const Window& w = window_table[p];
  for (int32_t i = w.count - 1; i >= 0; --i) {
    int32_t first, end;
    child_run(p, i, &first, &end);
    if (first <= c && c < end) return i;
  }
  return 0;
}

void group_files(int32_t g, int16_t* first, int16_t* end) {
  int32_t a, b;
  child_run(WIN_GROUPS, g, &a, &b);
  *first = int16_t(a);
  *end = int16_t(b);
}

void section_files(int32_t s, int16_t* first, int16_t* end) {
  int32_t g0, g1;
  child_run(WIN_SECTIONS, s, &g0, &g1);
  int32_t a, b;
  child_run(WIN_GROUPS, g0, &a, &b);
  *first = int16_t(a);
  // g1 is exclusive, so the last group is g1 - 1; a section without groups gets an empty range at
  // a.
  if (g1 > g0) child_run(WIN_GROUPS, g1 - 1, &a, &b);
  *end = int16_t(g1 > g0 ? b : a);
}

void entry_files(int32_t f, int16_t* first, int16_t* end) {
  const Window& w = window_table[WIN_FILES];
  auto continues = [&](int32_t i) { return w.owner != nullptr && w.owner[i] != -1; };
  if (f < 0 || f >= w.count) {
    *first = *end = int16_t(w.count);
    return;
  }
  int32_t head = f;
  while (head > 0 && continues(head)) --head;
  int32_t next = head + 1;
  while (next < w.count && continues(next)) ++next;
  *first = int16_t(head);
  *end = int16_t(next);
}
