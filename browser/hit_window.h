#pragma once
// A full-screen list of places in the collection (as Notes, over its
// area): one row per HitRow in grep's form NAME:LINE:text, a bar on the
// selected row, the title on the top border and a footer (a count, what
// made the list) on the bottom one. Any list of (file, line, text) rows
// can be shown in it; the hit list (&) is the first.
#include <cstdint>
#include <string>

#include "browser/hit_rows.h"

struct HitWindow {
  HitRows rows;
  int32_t cursor = 0;
  int32_t first_visible = 0;
  int32_t hoffset = 0;
  std::string title;
  std::string footer;
  // How row i is shown; null: grep's form (hit_row_text).
  std::string (*row_text)(const HitRows& rows, size_t i) = nullptr;
};

// Draws the window over the area of Notes, the bar in it.
void draw_hit_window(const HitWindow& w);
// Moves the bar or the view for a movement key (Up, Down, PgUp, PgDn, Home,
// End, Left, Right), as in the lists; false for any other key.
bool hit_window_move(HitWindow* w, uint16_t key);
// The bar and the view back within the rows and the window's height (after
// a resize, or rows added).
void hit_window_fit(HitWindow* w);
