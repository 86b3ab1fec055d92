#pragma once
// The word cursor of the viewer: a name on screen picked without typing it
// (Tab, Shift-Tab), which the code queries take. A name is what the
// language of the viewer's file calls one (told from the file's name): an
// identifier, not a number, but in BASIC also a line number.
#include <cstdint>
#include <string>

// Tab and Shift-Tab: the next or the previous name on screen, round the
// screen's names. When the cursor is not on screen (none yet, the view
// moved, a search found a new hit), the name at the hit of the last search
// if it stands on screen (else the first name on the hit's line), or else
// the first (Shift-Tab: the last) name on screen.
void word_next();
void word_prev();

// The name under the cursor, if the viewer has the focus and the cursor
// stands on a line of its file; with_extension: a file's name, the ".EXT"
// after the name included (for the files that include it).
bool word_cursor_name(std::string* name, bool with_extension = false);

// The cursor on the first whole-word occurrence of name (case folded) in
// viewer line 'line', or on no word if it has none.
void word_cursor_on(int32_t line, const std::string& name);
// Where the cursor stands, to be put back (jump_stack).
struct WordPlace {
  int32_t line = -1;
  int32_t start = 0;
  int32_t end = 0;
};
WordPlace word_cursor_place();
void word_cursor_restore(const WordPlace& place);
void word_cursor_clear();

// Colours the name under the cursor in viewer row 'row', which shows line
// 'line' (after the match highlight); drawn by the reading options, the
// row's part of the line r and the shown column 'from' it begins at.
void highlight_word(int row, int32_t line);
struct ViewerRow;
void highlight_word(int row, const ViewerRow& r, int64_t from);
