// The status row: the bar with the program's name and the keys, and the
// texts of the find prompt and the running search. Each text is written
// through put_text, which cuts it at the screen's last column.
#include "browser/status_bar.h"

#include <cstdio>
#include <cstring>

#include "browser/layout.h"
#include "browser/screen_clip.h"
#include "browser/view_options.h"

namespace {

struct KeyHelp {
  int16_t threshold;  // the column of the description's last character
  const char* key;
  uint8_t key_col;
  const char* text;
  uint8_t text_col;
};

const KeyHelp key_help[] = {
    {23, "Enter", 12, "-Select", 17},  {32, "ESC", 25, "-Prev", 28},
    {46, "F1..F3", 34, "-Window", 40}, {55, "F4", 48, "-Notes", 50},
    {62, "F", 57, "-Find", 58},        {69, "N", 64, "-Next", 65},
    {79, "AltX", 71, "-Quit", 75},
};

constexpr uint8_t NAME_ATTR = 0x7E;
constexpr uint8_t KEY_ATTR = 0x74;
constexpr uint8_t BUSY_ATTR = 0xF0;  // blinking

constexpr char FIND_LABEL[] = "Find: ";
constexpr char LINE_LABEL[] = "Line: ";
constexpr char NAME_LABEL[] = "Name: ";
static_assert(STATUS_TEXT_COL + sizeof FIND_LABEL - 1 == FIND_FIELD_COL);
static_assert(sizeof LINE_LABEL == sizeof FIND_LABEL && sizeof NAME_LABEL == sizeof FIND_LABEL);
constexpr char NAME_MISSING[] = "(not found)";

constexpr char SEARCHING[] = "Searching...";
constexpr int FILE_COL = 15;
constexpr int FILE_WIDTH = 12;  // a DOS name, 8.3
constexpr char ABORT_HINT[] = "(press ESC to abort search)";
constexpr int HINT_COL = 53;

constexpr char QUIT_HINT[] = "? for help, Alt-X or F10 to quit";

bool message_shown = false;

}  // namespace

uint8_t status_row() { return uint8_t(screen_rows); }

void draw_status_bar() {
  message_shown = false;
  clear_status_row();
  put_text(STATUS_TEXT_COL, status_row(), NAME_ATTR, "Brevadok");
  for (const KeyHelp& k : key_help) {
    if (screen_cols < k.threshold) continue;
    put_text(k.key_col, status_row(), KEY_ATTR, k.key);
    put_text(k.text_col, status_row(), STATUS_ATTR, k.text);
  }
}

void clear_status_row() { clear_screen_row(status_row(), STATUS_ATTR); }

void draw_status_message(const char* text) {
  clear_status_row();
  put_text(STATUS_TEXT_COL, status_row(), STATUS_ATTR, text);
  message_shown = true;
}

bool status_message_shown() { return message_shown; }

void draw_quit_hint() { draw_status_message(QUIT_HINT); }

constexpr char REGEX_LABEL[] = "Regex: ";
static_assert(STATUS_TEXT_COL + sizeof REGEX_LABEL - 1 == REGEX_FIELD_COL);

int find_field_col() { return view_options.regex ? REGEX_FIELD_COL : FIND_FIELD_COL; }

void draw_find_label() {
  put_text(STATUS_TEXT_COL, status_row(), STATUS_ATTR,
           view_options.regex ? REGEX_LABEL : FIND_LABEL);
}

void draw_line_label() { put_text(STATUS_TEXT_COL, status_row(), STATUS_ATTR, LINE_LABEL); }

void draw_name_label() { put_text(STATUS_TEXT_COL, status_row(), STATUS_ATTR, NAME_LABEL); }

void draw_name_missing(int col) { put_text(col + 1, status_row(), STATUS_ATTR, NAME_MISSING); }

void draw_search_row(const char* name) {
  clear_status_row();
  put_text(STATUS_TEXT_COL, status_row(), BUSY_ATTR, SEARCHING);
  put_text(HINT_COL, status_row(), STATUS_ATTR, ABORT_HINT);
  draw_search_file(name);
}

void draw_search_file(const char* name) {
  char field[FILE_WIDTH + 4];
  snprintf(field, sizeof field, "%-*s", FILE_WIDTH, name);
  put_text(FILE_COL, status_row(), STATUS_ATTR, field);
}

void draw_table_progress(const char* label, int done, int total) {
  char text[80];
  snprintf(text, sizeof text, "%s: %d of %d files", label, done, total);
  clear_status_row();
  put_text(STATUS_TEXT_COL, status_row(), STATUS_ATTR, text);
  put_text(HINT_COL, status_row(), STATUS_ATTR, "(press ESC to stop)");
}

int draw_prompt_label(const char* label) {
  clear_status_row();
  put_text(STATUS_TEXT_COL, status_row(), STATUS_ATTR, label);
  return STATUS_TEXT_COL + int(strlen(label));
}
