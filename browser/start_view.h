#pragma once
// Starting in the viewer (--view FILE): the file's line selected in Files,
// with its group and section above it, and the file open in the viewer, so
// that Esc returns to Files as if Enter had opened it there.
#include <cstdint>

// After setup_screen: selects Files line file_line and opens it.
void start_in_viewer(int16_t file_line);
