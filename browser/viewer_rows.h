#pragma once
// The viewer's screen rows: which of its lines each row shows, which line
// of the file that is a piece of, and, when lines wrap, which part of the
// line. A line read in pieces of 255 characters is one line of the file,
// its pieces on rows of their own. Without wrap every row shows one viewer
// line, from first_visible on; with it (browser/viewer_wrap.h) a line takes
// as many rows as it needs. The renderer draws whatever this step says.
#include <cstdint>

struct ViewerRow {
  // The viewer's line shown, which may be past its lines or its range (the
  // row is then empty).
  int32_t line;
  // The line of the file (from 0) it is a piece of; -1 for a marker or a
  // row past the lines.
  int32_t file_line;
  // Which piece of the file's line: 0 its start, 1 and on its continuations.
  int32_t piece;
  // The characters of the line the row shows, [start, end), and the shown
  // column start is at: without wrap the whole line (the view's sideways
  // offset then says where the row begins), with it one row's worth.
  int32_t start;
  int32_t end;
  int64_t start_col;
  // Which row of the line this is when it wraps: 0 its first, 1 and on its
  // continuations.
  int32_t wrap_row;
};

// Fills rows[0..count) with the viewer's first count rows inside its frame.
void viewer_rows(ViewerRow* rows, int count);
