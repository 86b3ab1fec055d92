#pragma once
// Output kept on the visible screen. The console library checks no
// coordinates, and the screen may be as small as one cell or change size
// under a running program, so every cell the browser writes goes through
// these: whatever falls outside the screen is left out.
#include <cstdint>

// The last column and row that may be written now: the smaller of the size
// the browser laid itself out for and the size the BIOS reports.
int clip_cols();
int clip_rows();

// Writes text from (col, row) in attr, as far as it fits on that row.
// Columns left of 1 are skipped with the characters that would stand there.
void put_text(int col, int row, uint8_t attr, const char* text);
void put_cell(int col, int row, uint8_t attr, uint8_t ch);
// Blanks in attr, or only attr, over the part of the rectangle on screen.
void clear_cells(int left, int top, int right, int bottom, uint8_t attr);
void fill_cells_attr(int left, int top, int right, int bottom, uint8_t attr);
// The whole of one row.
void clear_screen_row(int row, uint8_t attr);
// Puts the text cursor at (col, row), moved onto the screen if it lies off.
void place_cursor(int col, int row);
