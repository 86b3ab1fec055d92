#pragma once
// The reading options of the browser, each off unless the user sets it (from
// the environment, the command line or a key at run time). With all of them
// off every screen is the one the program has always drawn.
#include <cstdint>

#include "options/command_line.h"
#include "options/option_table.h"

struct ViewOptions {
  uint8_t tabs;          // the viewer shows a tab as blanks to the next tab stop
  int16_t tab_width;     // the distance of the stops, kept while tabs are off
  uint8_t line_numbers;  // the viewer shows a gutter of line numbers
  uint8_t quick_find;    // find asks only for the text; case from the text, any place
  uint8_t messages;      // a search says when it finds nothing; a hit is scrolled into view
  uint8_t scope;         // find asks where to search: all, the section, group or file
  uint8_t follow;        // the outline's bars follow the file of a hit; Esc from it to Files
  uint8_t regex;         // the find text is a regular expression
  uint8_t mouse;         // the terminal is asked for the mouse, and clicks and the wheel act
  uint8_t esc_cancels;   // Esc leaves the find dialog and its questions, nothing searched
  uint8_t hints;         // a key with no meaning tells where the help and the way out are
  uint8_t wrap;          // a long line takes as many viewer rows as it needs
  uint8_t remember;      // the find history is kept in a file from one run to the next
};

extern ViewOptions view_options;

// Puts every option back to off (tests, fuzzers; the whole-files rule too).
void reset_view_options();

// Where a reading option's state is kept (the option table's field): on or
// off, and its value if it takes one (else null). Null for any other field.
struct OptionState {
  uint8_t* on;
  int16_t* value;
};
OptionState option_state(OptionField field);

// Sets one reading option as the command line gave it: a value given is
// kept; the option named without one takes its default. --today sets (or
// with --no-, clears) each option it stands for.
void set_reading_option(const ReadingSetting& setting);
// Whether a reading option is on; --today when all it stands for are.
bool reading_option_on(const OptionRow& row);
