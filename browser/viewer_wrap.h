#pragma once
// Wrapped viewer lines (--wrap, S): a line takes as many rows as its
// characters need at the width of the viewer's text, a tab counted in the
// columns it is shown in, and the view may begin at any row of its first
// line. The viewer's keys then move by rows instead of lines. A stored line
// is wrapped on its own, so a line of the file stored in pieces of 255
// characters begins a row with each piece. Without wrap nothing here is
// used.
#include <cstdint>

// One row of a wrapped line: the viewer line, which of its rows (from 0),
// the characters it shows [start, end), and the shown columns they begin
// and end at (columns of the whole line, where its tab stops are).
struct WrapPlace {
  int32_t line;
  int32_t row;
  int32_t start;
  int32_t end;
  int64_t col;
  int64_t end_col;
};

// Whether the viewer's lines wrap.
bool viewer_wraps();

// The first row of a line, and the row of a line that shows character col
// (its last row for col at or past the end).
WrapPlace wrap_first_row(int32_t line);
WrapPlace wrap_row_of(int32_t line, int32_t col);
// The row after place, within the viewer's range; false after the last.
bool wrap_next(WrapPlace& place);

// The row the view begins at: a row of line first_visible. A view that
// first_visible was set for by anything else begins at the line's first row.
WrapPlace wrap_top();
void set_wrap_top(const WrapPlace& place);

// The moves of the viewer's keys, in rows: up or down by so many (down not
// past the page that shows the last row), to the first row, to the last page.
void wrap_scroll_up(int32_t rows);
void wrap_scroll_down(int32_t rows);
void wrap_home();
void wrap_end();
// The view from the first row of line, or the last page if fewer rows than
// a page follow (go to a line).
void wrap_show_line(int32_t line);
// The view with the row of character col of line in its middle (a search's
// hit), not above the first row.
void wrap_centre(int32_t line, int32_t col);

// Forgets the row the view began at (tests, fuzzers).
void reset_wrap_state();
