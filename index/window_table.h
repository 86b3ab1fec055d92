#pragma once
// The window table: the five windows, every line they hold and their list
// state. All of the program reads and writes it directly; a window is always
// referred to by its index.
#include <cstdint>

constexpr int16_t WIN_NONE = -1;
constexpr int16_t WIN_SECTIONS = 0;
constexpr int16_t WIN_GROUPS = 1;
constexpr int16_t WIN_FILES = 2;
constexpr int16_t WIN_VIEWER = 3;
constexpr int16_t WIN_NOTES = 4;
constexpr int WINDOW_COUNT = 5;

struct Window {
  uint8_t left;
  uint8_t top;
  uint8_t right;
  uint8_t bottom;
  uint8_t text_attr;
  uint8_t bar_attr;
  uint8_t mark_attr;
  const char* title;
  int16_t inner_width;
  int16_t inner_height;
  int32_t hoffset;
  uint8_t has_bar;
  uint8_t full_screen;
  int32_t count;
  int32_t cursor;
  int32_t first_visible;
  int32_t range_start;
  int32_t range_end;
  char** lines;
  int16_t child;
  int16_t* first_child;
  uint8_t has_owner;
  int16_t* owner;
};

extern Window window_table[WINDOW_COUNT];
// The table as it stands at program start, its frames designed for a screen
// of 80 x 25; the layout scales them to the real screen from here.
extern const Window initial_window_table[WINDOW_COUNT];
extern const int16_t max_lines[WINDOW_COUNT];
extern int16_t current_window;

void reset_ranges();
bool is_descendant(int16_t w, int16_t a);
void sync_children(int16_t p);

// The lines of p's child that belong to line i of p: [*first, *end).
void child_run(int16_t p, int32_t i, int32_t* first, int32_t* end);
// The line of p (Sections or Groups) whose run holds line c of its child;
// 0 if none does.
int32_t parent_line(int16_t p, int32_t c);
// The Files lines of section s, of group g, and of the entry of Files line
// f (its head line and the lines that continue it): [*first, *end).
void section_files(int32_t s, int16_t* first, int16_t* end);
void group_files(int32_t g, int16_t* first, int16_t* end);
void entry_files(int32_t f, int16_t* first, int16_t* end);

// Puts the table back to its contents at program start (arrays and lines
// forgotten, not freed). For tests and fuzzers that load many indexes.
void reset_window_table();
