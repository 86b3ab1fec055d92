// Drawing and moving the list of places.
#include "browser/hit_window.h"

#include <cstring>

#include "browser/layout.h"
#include "browser/render.h"
#include "browser/screen_clip.h"
#include "index/window_table.h"
#include "screen/screen.h"

namespace {

constexpr int32_t SCROLL_STEP = 8;
constexpr int32_t ROW_ROOM = 512;  // the name, the number and a whole stored piece

int32_t height() {
  const int16_t h = window_table[WIN_NOTES].inner_height;
  return h < 1 ? 1 : h;
}

int32_t count(const HitWindow& w) { return int32_t(w.rows.rows.size()); }

// One row's cells from the list's offset: its text with every NUL shown as
// a blank, cut at the frame.
void draw_list_row(const HitWindow& w, const Window& f, int row, int32_t i) {
  const uint8_t attr = i == w.cursor ? f.bar_attr : f.text_attr;
  clear_cells(f.left + 1, row, f.right - 1, row, attr);
  if (i >= count(w) || f.inner_width < 2) return;
  std::string text =
      w.row_text != nullptr ? w.row_text(w.rows, size_t(i)) : hit_row_text(w.rows, size_t(i));
  if (size_t(w.hoffset) >= text.size()) return;
  text.erase(0, size_t(w.hoffset));
  if (text.size() > size_t(f.inner_width - 1)) text.resize(size_t(f.inner_width - 1));
  for (char& c : text)
    if (c == '\0') c = ' ';
  put_text(f.left + 2, row, attr, text.c_str());
}

}  // namespace

void draw_hit_window(const HitWindow& w) {
  Window f = window_table[WIN_NOTES];
  f.title = w.title.c_str();
  draw_frame_record(f, true);
  for (int r = f.top + 1; r <= f.bottom - 1; ++r) {
    if (r < 1 || r >= screen_rows) continue;
    draw_list_row(w, f, r, w.first_visible + (r - f.top - 1));
  }
  // The footer on the bottom border, after its corner and a line.
  if (f.bottom >= 1 && f.bottom < screen_rows && f.inner_width > 4 && !w.footer.empty()) {
    std::string text = " " + w.footer + " ";
    if (text.size() > size_t(f.inner_width - 2)) text.resize(size_t(f.inner_width - 2));
    put_text(f.left + 2, f.bottom, f.text_attr, text.c_str());
  }
}

void hit_window_fit(HitWindow* w) {
  const int32_t n = count(*w), h = height();
  if (w->cursor >= n) w->cursor = n - 1;
  if (w->cursor < 0) w->cursor = 0;
  if (w->cursor < w->first_visible) w->first_visible = w->cursor;
  if (w->cursor >= w->first_visible + h) w->first_visible = w->cursor - h + 1;
  if (w->first_visible + h > n) w->first_visible = n - h;
  if (w->first_visible < 0) w->first_visible = 0;
}

bool hit_window_move(HitWindow* w, uint16_t key) {
  const int32_t n = count(*w), h = height();
  switch (key) {
    case KEY_UP: --w->cursor; break;
    case KEY_DOWN: ++w->cursor; break;
    case KEY_PGUP:
      w->cursor -= h;
      w->first_visible -= h;
      break;
    case KEY_PGDN:
      w->cursor += h;
      w->first_visible += h;
      break;
    case KEY_HOME: w->cursor = 0; break;
    case KEY_END: w->cursor = n - 1; break;
    case KEY_LEFT: w->hoffset = w->hoffset > SCROLL_STEP ? w->hoffset - SCROLL_STEP : 0; break;
    case KEY_RIGHT: {
      const int32_t most = ROW_ROOM - window_table[WIN_NOTES].inner_width;
      w->hoffset += SCROLL_STEP;
      if (w->hoffset > most) w->hoffset = most > 0 ? most : 0;
      break;
    }
    default: return false;
  }
  if (w->first_visible < 0) w->first_visible = 0;
  hit_window_fit(w);
  return true;
}
