#pragma once
// The browsing commands on the focused window: moving the selection or the
// view, scrolling sideways, and moving the focus between the windows.
#include <cstdint>

void move_up();
void move_down();
void page_up();
void page_down();
void go_home();
void go_end();
void scroll_left();
void scroll_right();
// The largest horizontal offset of a window: 256 less its inner width (never
// below 0), or in a viewer drawn by the reading options as far as its widest
// line needs.
int32_t hoffset_limit(int16_t index);

void open_entry();        // Enter
void go_back();           // Esc
void close_command();     // Q: a full-screen window closed as Esc does; in the lists, the hint
void focus_sections();    // F1
void focus_groups();      // F2
void focus_files();       // F3
void open_notes();        // F4
void hand_out_command();  // V (browser/hand_out.cpp)

// The bars of Sections, Groups and Files on the section, group and file of
// Files line 'file' (its head line), each window's range and view set as
// sync_children would leave them with the focus on Files.
void follow_file(int16_t file);

// sync_children for the focused window, safe also for windows too small to
// show a line.
void sync_views();

// Brings a window's cursor and first visible line back within its range and
// its height after the frames have changed size.
void fit_view(int16_t index);

// The number of rows a page of the window moves: its inner height, but at
// least one on a screen too small to show the window at all.
int16_t page_height(int16_t index);
