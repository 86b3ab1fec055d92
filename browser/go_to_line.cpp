// The go-to-line command: its prompt on the status row and the move.
#include "browser/go_to_line.h"

#include <cstdint>

#include "browser/line_editor.h"
#include "browser/navigation.h"
#include "browser/screen_resize.h"
#include "browser/status_bar.h"
#include "browser/viewer_wrap.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

// Room for every line number a viewer can hold, and more.
constexpr int16_t LINE_FIELD = 10;

uint8_t line_dialog_resized() {
  redraw_for_new_size();
  clear_status_row();
  draw_line_label();
  return status_row();
}

bool blank(char c) { return c == ' '; }

}  // namespace

int64_t typed_line_number(const char* text) {
  const char* p = text;
  while (blank(*p)) ++p;
  if (*p < '0' || *p > '9') return -1;
  int64_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const int digit = *p - '0';
    n = n > (INT64_MAX - digit) / 10 ? INT64_MAX : n * 10 + digit;
  }
  while (blank(*p)) ++p;
  return *p == '\0' ? n : -1;
}

int32_t viewer_line_of_file_line(int64_t n) {
  const int32_t lines = viewer_text_lines();
  if (lines <= 0) return -1;
  const int64_t want = n > 0 ? n - 1 : 0;  // from 0
  // The first stored line of that line of the file or after it (the
  // numbers never go down); a line stored in pieces begins on its first.
  int32_t lo = 0, hi = lines;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (viewer_file_line(mid) < want)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < lines) return lo;
  int32_t last = lines - 1;
  while (last > 0 && viewer_continues(last)) --last;
  return last;
}

void go_to_line_command() {
  if (current_window != WIN_VIEWER) return;
  char text[LINE_FIELD + 1] = "";
  dialog_resized = line_dialog_resized;
  clear_status_row();
  draw_line_label();
  const int16_t len = edit_text(FIND_FIELD_COL, status_row(), STATUS_ATTR, text, LINE_FIELD);
  dialog_resized = nullptr;
  draw_status_bar();
  if (len == EDIT_CANCELLED) return;
  const int64_t n = typed_line_number(text);
  if (n < 0) return;
  const int32_t line = viewer_line_of_file_line(n);
  Window& v = window_table[WIN_VIEWER];
  if (line < v.range_start || line >= v.range_end) return;
  if (viewer_wraps()) return wrap_show_line(line);
  // From the line, but not past the page that shows the last line.
  const int16_t h = page_height(WIN_VIEWER);
  v.first_visible = line;
  if (v.first_visible + h > v.range_end) v.first_visible = v.range_end - h;
  if (v.first_visible < v.range_start) v.first_visible = v.range_start;
}
