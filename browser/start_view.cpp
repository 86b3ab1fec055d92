// Selecting a file's line through the three list windows and opening it.
#include "browser/start_view.h"

#include "browser/navigation.h"
#include "index/window_table.h"

namespace {

// The line of window w whose run of child lines holds child line c.
int32_t parent_of(int16_t w, int32_t c) {
  const Window& parent = window_table[w];
  int32_t found = 0;
  for (int32_t i = 0; i < parent.count; ++i)
    if (parent.first_child[i] <= c) found = i;
  return found;
}

void select(int16_t w, int32_t line) {
  Window& win = window_table[w];
  win.cursor = line;
  win.first_visible = line;
  fit_view(w);
  sync_children(w);
}

}  // namespace

void start_in_viewer(int16_t file_line) {
  const int32_t group = parent_of(WIN_GROUPS, file_line);
  select(WIN_SECTIONS, parent_of(WIN_SECTIONS, group));
  select(WIN_GROUPS, group);
  select(WIN_FILES, file_line);
  current_window = WIN_FILES;
  open_entry();
}
