// Switching the reading options from the keyboard.
#include "browser/option_keys.h"

#include <cstdio>

#include "browser/navigation.h"
#include "browser/search.h"
#include "browser/status_bar.h"
#include "browser/view_options.h"
#include "browser/viewer_wrap.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

void toggle_tabs() {
  view_options.tabs = !view_options.tabs;
  fit_view(WIN_VIEWER);
}

void toggle_line_numbers() {
  view_options.line_numbers = !view_options.line_numbers;
  fit_view(WIN_VIEWER);
}

void toggle_whole_files() {
  whole_files = !whole_files;
  if (viewer_file < 0) return;
  // The lines change where they are cut, so a match found in the old ones
  // is no longer shown; the search goes on from its place as it stands.
  if (search_file == viewer_file) match_found = 0;
  load_viewer_file(viewer_file);
  Window& v = window_table[WIN_VIEWER];
  v.range_start = 0;
  v.range_end = v.count;
  fit_view(WIN_VIEWER);
}

void toggle_messages() { view_options.messages = !view_options.messages; }
void toggle_scope() { view_options.scope = !view_options.scope; }

void toggle_wrap() {
  view_options.wrap = !view_options.wrap;
  // The view begins at the first row of the line at its top, and a wrapped
  // view has no sideways offset.
  reset_wrap_state();
  fit_view(WIN_VIEWER);
}

void toggle_regex() { view_options.regex = !view_options.regex; }

void say_option_state(const OptionRow& row) {
  const bool on = reading_option_on(row);
  const char* said = on ? row.said_on : row.said_off;
  char text[64];
  if (said == nullptr) {
    snprintf(text, sizeof text, "%s %s", row.name, on ? "on" : "off");
    said = text;
  }
  draw_status_message(said);
}
