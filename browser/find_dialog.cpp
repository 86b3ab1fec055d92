// The find dialog on the status row, and the find (F) and next (N) commands.
#include "browser/code_list.h"
#include "browser/hit_list.h"
#include "browser/line_editor.h"
#include "browser/main_loop.h"
#include "browser/navigation.h"
#include "browser/screen_resize.h"
#include "browser/search.h"
#include "browser/status_bar.h"
#include "browser/view_options.h"
#include "browser/viewer_row.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

// The find text's greatest length, which is also its field's width.
static constexpr int16_t FIND_FIELD = 72;

// Whether the field has the status row (its label in front of it), or a
// question (on a cleared row).
static bool editing = false;

// A resize under the dialog: the screen laid out for the new size, and the
// status row made ready for the field or question on the new last row.
static uint8_t find_dialog_resized() {
  redraw_for_new_size();
  if (editing)
    draw_find_label();
  else
    clear_status_row();
  return status_row();
}

void find_dialog() {
  dialog_resized = find_dialog_resized;
  editing = true;
  draw_find_label();
  find_len = edit_text(FIND_FIELD_COL, status_row(), STATUS_ATTR, find_text, FIND_FIELD);
  editing = false;
  if (find_len > 0 && view_options.quick_find) {
    // Only the text is asked for: a capital letter in it makes case count.
    case_sensitive = 0;
    for (int16_t i = 0; i < find_len; ++i)
      if (find_text[i] >= 'A' && find_text[i] <= 'Z') case_sensitive = 1;
    whole_word = 0;
  } else if (find_len > 0) {
    clear_status_row();
    case_sensitive = ask_yes_no(STATUS_TEXT_COL, status_row(), STATUS_ATTR, "Case sensitive search",
                                case_sensitive);
    clear_status_row();
    whole_word =
        ask_yes_no(STATUS_TEXT_COL, status_row(), STATUS_ATTR, "Whole word search", whole_word);
  }
  dialog_resized = nullptr;
  draw_status_bar();
  if (current_window == WIN_VIEWER) {
    search_file = viewer_file;
    search_line = window_table[WIN_VIEWER].first_visible;
    search_col = -1;
  } else {
    search_file = -1;
  }
}

void show_search_result() {
  if (!match_found) {
    // Only a search that reached the end of the collection (not one stopped
    // with Esc) has found nothing.
    if (view_options.messages && search_file == -1)
      draw_status_message(match_seen ? "No more matches" : "Not found");
    return;
  }
  match_seen = 1;
  viewer_left_code_list();
  Window& v = window_table[WIN_VIEWER];
  v.range_start = 0;
  v.range_end = v.count;
  v.first_visible = 0;
  v.hoffset = 0;
  if (current_window != WIN_VIEWER) {
    viewer_return = current_window;
    current_window = WIN_VIEWER;
  }
  v.first_visible = int32_t(search_line - v.inner_height / 2);
  if (v.first_visible < v.range_start) v.first_visible = v.range_start;
  if (view_options.messages) show_match_columns();
  if (view_options.follow) {
    follow_file(search_file);
    viewer_return = WIN_FILES;
  }
}

void find_command() {
  window_table[current_window].hoffset = 0;
  find_dialog();
  stop_code_list_walk();
  hit_walk_end();
  match_seen = 0;
  next_command();
}

void next_command() {
  if (code_list_step(1)) return;
  if (hit_walk_step(1)) return;
  if (find_len <= 0) return;
  search_next();
  show_search_result();
}

void prev_command() {
  if (code_list_step(-1)) return;
  if (hit_walk_step(-1)) return;
  if (find_len <= 0) return;
  search_prev();
  show_search_result();
}
