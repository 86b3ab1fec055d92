#pragma once
// The viewer's screen rows: which of its lines each row shows, and which
// line of the file that is a piece of. A line read in pieces of 255
// characters is one line of the file, its pieces on rows of their own. Today
// every row shows one viewer line, from first_visible on; an option that
// gives a line several rows changes only this step, and the renderer draws
// whatever it says.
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
};

// Fills rows[0..count) with the viewer's first count rows inside its frame.
void viewer_rows(ViewerRow* rows, int count);
