// The find dialog on the status row, and the find (F, /) and next (N)
// commands.
#include <cstring>

#include "browser/code_list.h"
#include "browser/find_history.h"
#include "browser/history_file.h"
#include "browser/hit_list.h"
#include "browser/line_editor.h"
#include "browser/main_loop.h"
#include "browser/navigation.h"
#include "browser/screen_resize.h"
#include "browser/search.h"
#include "browser/status_bar.h"
#include "browser/view_options.h"
#include "browser/viewer_row.h"
#include "browser/viewer_wrap.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

// The find text's greatest length, which is also its field's width; the
// field ends in the same column whatever its label.
static constexpr int16_t FIND_FIELD = 72;
static_assert(FIND_FIELD == HISTORY_TEXT_MOST, "the history keeps what the field holds");

static int16_t find_field_width() {
  return int16_t(FIND_FIELD - (find_field_col() - FIND_FIELD_COL));
}

// A pattern that does not compile: why, on the status row, until a key;
// then the field again with the text, which that key edits.
// The field's length as the editor leaves it: the text after any such
// round (EDIT_CANCELLED: Esc with --esc-cancels).
static int16_t ask_again_while_faulty(int16_t len) {
  const int16_t len_before = find_len;
  while (len > 0 && view_options.regex) {
    find_len = len;  // the matcher is made of the text as it stands
    const char* why = search_pattern_error();
    if (why == nullptr) break;
    draw_status_message(why);
    len = edit_text_after_message(uint8_t(find_field_col()), status_row(), STATUS_ATTR, find_text,
                                  find_field_width(), draw_find_label, &find_history());
  }
  find_len = len_before;
  return len;
}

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

// The text's case rule when only the text is asked for: a capital letter
// in it makes case count; any place matches.
static void quick_find_rule() {
  case_sensitive = 0;
  for (int16_t i = 0; i < find_len; ++i)
    if (find_text[i] >= 'A' && find_text[i] <= 'Z') case_sensitive = 1;
  whole_word = 0;
}

// The two questions; false when Esc cancels one (--esc-cancels).
static bool ask_find_questions() {
  clear_status_row();
  const uint8_t cs = ask_yes_no(STATUS_TEXT_COL, status_row(), STATUS_ATTR, "Case sensitive search",
                                case_sensitive);
  if (cs == ANSWER_CANCELLED) return false;
  clear_status_row();
  const uint8_t ww =
      ask_yes_no(STATUS_TEXT_COL, status_row(), STATUS_ATTR, "Whole word search", whole_word);
  if (ww == ANSWER_CANCELLED) return false;
  case_sensitive = cs;
  whole_word = ww;
  return true;
}

bool find_dialog(bool quick) {
  // What a cancel gives back: the search as it was before the dialog.
  char text_before[sizeof find_text];
  memcpy(text_before, find_text, sizeof find_text);
  const int16_t len_before = find_len;
  dialog_resized = find_dialog_resized;
  editing = true;
  draw_find_label();
  // A text longer than the field (from a search without --regex) is cut to it.
  if (strlen(find_text) > size_t(find_field_width())) find_text[find_field_width()] = '\0';
  int16_t len = edit_text(uint8_t(find_field_col()), status_row(), STATUS_ATTR, find_text,
                          find_field_width(), &find_history());
  len = ask_again_while_faulty(len);
  editing = false;
  bool asked = len != EDIT_CANCELLED;
  if (asked) find_len = len;
  if (asked && find_len > 0 && (quick || view_options.quick_find))
    quick_find_rule();
  else if (asked && find_len > 0)
    asked = ask_find_questions();
  uint8_t scope = SCOPE_ALL;
  if (asked && find_len > 0 && view_options.scope) {
    static const char* const places[] = {"All", "Section", "Group", "File"};
    clear_status_row();
    scope = ask_choice(STATUS_TEXT_COL, status_row(), STATUS_ATTR,
                       "Search in: All / Section / Group / File", places, 4, search_scope);
    asked = scope != CHOICE_CANCELLED;
  }
  if (asked && find_len > 0) remember_find(find_text);
  dialog_resized = nullptr;
  draw_status_bar();
  if (!asked) {
    memcpy(find_text, text_before, sizeof find_text);
    find_len = len_before;
    return false;
  }
  if (find_len > 0)
    set_search_scope(scope, current_window == WIN_VIEWER ? viewer_file : int16_t(-1));
  if (current_window == WIN_VIEWER) {
    search_file = viewer_file;
    search_line = window_table[WIN_VIEWER].first_visible;
    search_col = -1;
  } else {
    search_file = -1;
  }
  return true;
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
  if (viewer_wraps()) {
    wrap_centre(search_line, search_col);
    return;
  }
  v.first_visible = int32_t(search_line - v.inner_height / 2);
  if (v.first_visible < v.range_start) v.first_visible = v.range_start;
  if (view_options.messages) show_match_columns();
  if (view_options.follow) {
    follow_file(search_file);
    viewer_return = WIN_FILES;
  }
}

// F, and / with only the text asked for. A dialog cancelled with Esc
// (--esc-cancels) leaves everything as it was.
static void find_and_search(bool quick) {
  int32_t& hoffset = window_table[current_window].hoffset;
  const int32_t hoffset_before = hoffset;
  hoffset = 0;
  if (!find_dialog(quick)) {
    hoffset = hoffset_before;
    return;
  }
  // A new search: N and P follow it, not a list.
  stop_code_list_walk();
  hit_walk_end();
  match_seen = 0;
  next_command();
}

// A pattern that does not compile (the regex option switched on under an
// old text) searches nothing and says why.
static bool pattern_faulty() {
  if (search_pattern_error() == nullptr) return false;
  draw_status_message(search_pattern_error());
  return true;
}

void find_command() { find_and_search(false); }

void quick_find_command() { find_and_search(true); }

void next_command() {
  if (code_list_step(1)) return;
  if (hit_walk_step(1)) return;
  if (find_len <= 0 || pattern_faulty()) return;
  search_next();
  show_search_result();
}

void prev_command() {
  if (code_list_step(-1)) return;
  if (hit_walk_step(-1)) return;
  if (find_len <= 0 || pattern_faulty()) return;
  search_prev();
  show_search_result();
}
