#pragma once
// The viewer's rows as the reading options draw them: tabs shown as blanks
// to the next tab stop, a gutter of line numbers, lines read whole (longer
// than the line buffer, NULs shown as their glyph), wrapped lines, the place
// of the view on the bottom frame. With none of these on, the renderer draws
// the rows as stored characters and nothing here is used.
#include <cstdint>

struct ViewerRow;

// Whether the viewer's rows are drawn here rather than by the renderer.
bool viewer_rows_by_options();

// Draws screen row 'row' of the viewer as viewer_rows laid it out, with the
// match highlight.
void draw_viewer_row(int row, const ViewerRow& shown);
// With line numbers: the first line shown and the file's last line on the
// viewer's bottom frame.
void draw_viewer_place();

// The cells of the gutter (the digits of the last line number and a blank);
// 0 without line numbers.
int viewer_gutter();
// The cells of a viewer row that show text.
int viewer_text_cells();
// The shown column of character k of a text of len characters (tabs
// expanded when they are on); k may be len, the column after the text.
int64_t shown_column(const char* text, int32_t len, int32_t k);
// The columns byte c takes when it is shown at column col.
int64_t shown_width(uint8_t c, int64_t col);
// The largest horizontal offset of the viewer: as far as its widest line
// (in shown columns) needs, and never less than the 255 characters a line
// can hold without the options.
int32_t viewer_hoffset_limit();

// Scrolls the viewer sideways so that the match of the last search stands
// in view (the offset in steps of the scroll step where that suffices).
void show_match_columns();
