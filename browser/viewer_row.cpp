// Viewer rows with tabs expanded, line numbers, whole lines and NULs.
#include "browser/viewer_row.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "browser/navigation.h"
#include "browser/screen_clip.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "browser/viewer_rows.h"
#include "browser/viewer_wrap.h"
#include "browser/word_cursor.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

constexpr uint8_t GUTTER_ATTR = 0x13;  // cyan on blue: apart from the text
constexpr int32_t SCROLL_STEP = 8;     // as the Left and Right keys move
constexpr int64_t LINE_ROOM = 255;     // the characters of a line without the options

int digits(int32_t n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

// The first column of the text on a row, and the last.
int text_left() { return window_table[WIN_VIEWER].left + 2 + viewer_gutter(); }
int text_right() { return window_table[WIN_VIEWER].right - 1; }

void draw_gutter(int row, const ViewerRow& r, const char* text) {
  const int g = viewer_gutter();
  if (g == 0) return;
  // At most 10 digits: a line index is a 32-bit number.
  const int shown = g - 1 < 10 ? g - 1 : 10;
  char number[24];
  if (is_viewer_marker(text))
    snprintf(number, sizeof number, "%*s", shown + 1, "");
  else if (r.piece > 0 || r.wrap_row > 0)
    // A piece of the line above, or a row it goes on in: marked where its
    // number would end.
    snprintf(number, sizeof number, "%*s ", shown, "+");
  else
    snprintf(number, sizeof number, "%*ld ", shown, long(r.file_line) + 1);
  put_text(window_table[WIN_VIEWER].left + 2, row, GUTTER_ATTR, number);
}

// The cells of the match that stand on the row, which shows the characters
// [r.start, r.end) from shown column 'from' on.
void highlight(int row, const ViewerRow& r, int64_t from, const char* text, int32_t len) {
  if (!match_found || search_file != viewer_file || search_line != r.line || find_len <= 0) return;
  if (search_col < 0 || search_col > len) return;
  int32_t start = search_col;
  int32_t end = search_col + match_len > len ? len : search_col + match_len;
  if (viewer_wraps()) {
    // A wrapped line: only the part of the match on this row.
    if (start < r.start) start = r.start;
    if (end > r.end) end = r.end;
    if (start >= end) return;
  }
  int64_t first = text_left() + (shown_column(text, len, start) - from);
  int64_t last = text_left() + (shown_column(text, len, end) - from) - 1;
  if (first < text_left()) first = text_left();
  if (last > text_right()) last = text_right();
  if (first > last) return;
  fill_cells_attr(int(first), row, int(last), row, window_table[WIN_VIEWER].mark_attr);
}

struct Widest {
  uint32_t generation = UINT32_MAX;
  const char* const* lines = nullptr;
  int32_t count = -1;
  uint8_t tabs = 0;
  int16_t tab_width = 0;
  int64_t columns = 0;
};
Widest widest;

int64_t widest_shown() {
  const Window& v = window_table[WIN_VIEWER];
  if (widest.generation != viewer_generation || widest.lines != v.lines ||
      widest.count != v.count || widest.tabs != view_options.tabs ||
      widest.tab_width != view_options.tab_width) {
    int64_t most = 0;
    for (int32_t i = 0; i < v.count; ++i) {
      const int32_t len = viewer_line_length(i);
      const int64_t w = shown_column(v.lines[i], len, len);
      if (w > most) most = w;
    }
    widest = Widest{viewer_generation,      v.lines, v.count, view_options.tabs,
                    view_options.tab_width, most};
  }
  return widest.columns;
}

}  // namespace

bool viewer_rows_by_options() {
  return view_options.tabs || view_options.line_numbers || view_options.wrap || viewer_read_whole();
}

int viewer_gutter() {
  if (!view_options.line_numbers) return 0;
  return digits(viewer_file_lines()) + 1;
}

int viewer_text_cells() {
  const int cells = window_table[WIN_VIEWER].inner_width - 1 - viewer_gutter();
  return cells > 0 ? cells : 0;
}

int64_t shown_width(uint8_t c, int64_t col) {
  if (c != '\t' || !view_options.tabs) return 1;
  const int64_t n = view_options.tab_width;
  return n - col % n;
}

int64_t shown_column(const char* text, int32_t len, int32_t k) {
  if (!view_options.tabs) return k;
  int64_t col = 0;
  for (int32_t i = 0; i < k && i < len; ++i) col += shown_width(uint8_t(text[i]), col);
  return col;
}

void draw_viewer_row(int row, const ViewerRow& r) {
  const Window& v = window_table[WIN_VIEWER];
  const uint8_t attr = v.text_attr;
  const int32_t line = r.line;
  clear_cells(v.left + 1, row, v.right - 1, row, attr);
  if (line < v.range_start || line >= v.range_end || line >= v.count) return;
  const char* text = v.lines[line];
  const int32_t len = viewer_line_length(line);
  draw_gutter(row, r, text);
  const int left = text_left(), right = text_right();
  if (left > right) return;
  // The shown columns in view: from the sideways offset, or a wrapped row's own.
  const bool wraps = viewer_wraps();
  const int64_t from = wraps ? r.start_col : v.hoffset, to = from + (right - left + 1);
  // Without tabs a character is a column: the walk starts where the view does.
  int32_t i = wraps ? r.start : view_options.tabs ? 0 : (from < len ? int32_t(from) : len);
  int64_t col = wraps ? r.start_col : view_options.tabs ? 0 : i;
  const int32_t end = wraps ? r.end : len;
  for (; i < end && col < to; ++i) {
    const uint8_t c = uint8_t(text[i]);
    const int64_t w = shown_width(c, col);
    const uint8_t shown = c == '\t' && view_options.tabs ? ' ' : c;
    for (int64_t k = col; k < col + w && k < to; ++k)
      if (k >= from) put_cell(left + int(k - from), row, attr, shown);
    col += w;
  }
  highlight(row, r, from, text, len);
  highlight_word(row, r, from);
}

void draw_viewer_place() {
  if (!view_options.line_numbers) return;
  const Window& v = window_table[WIN_VIEWER];
  const int32_t lines = viewer_file_lines();
  int32_t first = v.first_visible < v.count ? viewer_file_line(v.first_visible) + 1 : lines;
  if (first > lines) first = lines;
  char place[32];
  snprintf(place, sizeof place, " %ld/%ld ", long(first), long(lines));
  const int len = int(strlen(place));
  if (len > v.inner_width - 2) return;
  put_text(v.right - 1 - len, v.bottom, v.text_attr, place);
}

int32_t viewer_hoffset_limit() {
  if (viewer_wraps()) return 0;  // a wrapped line is all in view
  int64_t w = widest_shown();
  if (w < LINE_ROOM) w = LINE_ROOM;
  int64_t most = w - viewer_text_cells();
  if (most > INT32_MAX - SCROLL_STEP) most = INT32_MAX - SCROLL_STEP;
  return int32_t(most < 0 ? 0 : most);
}

void show_match_columns() {
  Window& v = window_table[WIN_VIEWER];
  if (viewer_wraps()) return;
  if (search_line < 0 || search_line >= v.count) return;
  const char* text = v.lines[search_line];
  const int32_t len = viewer_line_length(search_line);
  if (search_col < 0 || search_col > len) return;
  const int32_t end = search_col + match_len > len ? len : search_col + match_len;
  const int64_t first = shown_column(text, len, search_col), last = shown_column(text, len, end);
  const int64_t cells = viewer_text_cells();
  if (first >= v.hoffset && last <= v.hoffset + cells) return;
  // The match's end in view, on a step of the scroll keys; its start if it
  // is longer than the row.
  int64_t h = last - cells;
  h = (h + SCROLL_STEP - 1) / SCROLL_STEP * SCROLL_STEP;
  if (h > first) h = first - first % SCROLL_STEP;
  if (h < 0) h = 0;
  const int64_t most = hoffset_limit(WIN_VIEWER);
  if (h > most) h = most;
  v.hoffset = int32_t(h);
}
