#pragma once
// The status row, the screen's last row. The bar (the program's name and
// the keys) is what it usually shows; the find prompt, the running search
// and messages borrow it. Their texts are drawn here, in the row's one
// attribute and cut at the screen's last column, so that nothing is written
// past it and nothing wraps; the find field and its questions are the line
// editor's, put on status_row() in STATUS_ATTR.
#include <cstdint>

// The row's attribute: its blanks, the key descriptions, prompts, messages.
constexpr uint8_t STATUS_ATTR = 0x70;
// Where texts on the row begin: the name, prompts, questions, messages.
constexpr int STATUS_TEXT_COL = 2;
// Where the find prompt's field begins, after its label.
constexpr int FIND_FIELD_COL = 8;
// ... and after "Regex: ", the label of a find text that is a pattern.
constexpr int REGEX_FIELD_COL = 9;
// The field's column for the find text as it is taken now (--regex or not).
int find_field_col();

// The row the status row is on: the screen's last.
uint8_t status_row();

// The bar: the whole row cleared, the name, and each key pair that fits whole.
void draw_status_bar();
// The whole row blank, as a question is asked on it.
void clear_status_row();
// A message: the row cleared and text from STATUS_TEXT_COL, cut at the last
// column. It stays until something else draws the row (the bar, a prompt).
void draw_status_message(const char* text);
// A message is on the row; the key loop puts the bar back at the next key.
bool status_message_shown();
// The message that tells where the help and the way out are (q in the
// lists; any key with no meaning under --hints).
void draw_quit_hint();

// The find prompt's label at STATUS_TEXT_COL ("Find: ", or "Regex: " with
// --regex); the row is not cleared, the field drawn from find_field_col()
// covers the rest of it. The go-to-line and name prompts' labels are as
// long as "Find: ", their fields at FIND_FIELD_COL.
void draw_find_label();
void draw_line_label();
void draw_name_label();
// After the name prompt's text (ending at column col): nothing has it.
void draw_name_missing(int col);

// The running search's row: cleared, "Searching...", the hint that Esc
// aborts, and the file reached (none: name empty).
void draw_search_row(const char* name);
// The name of the file the search has reached, in its field on that row.
void draw_search_file(const char* name);

// Work over every file (the code table's build, a query): what it does,
// the files done so far of how many, and that Esc stops it.
void draw_table_progress(const char* label, int done, int total);
// A prompt's label at STATUS_TEXT_COL on the cleared row; the column its
// field begins at.
int draw_prompt_label(const char* label);
