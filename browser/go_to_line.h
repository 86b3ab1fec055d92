#pragma once
// Go to a line (: and G in the viewer): the number of a line of the file,
// asked for on the status row, and the view from that line (as less's NNNg);
// past the end the last line, the view then on the last page. Anything but
// a number changes nothing.
#include <cstdint>

void go_to_line_command();

// The number in a text of digits (blanks around them allowed), at most
// INT64_MAX; -1 when it is no such text (empty, a sign, another character).
int64_t typed_line_number(const char* text);
// The viewer line that line n (from 1; 0 is taken as 1) of the file begins
// on: the last line's for n past the end; -1 when the file has no lines.
int32_t viewer_line_of_file_line(int64_t n);
