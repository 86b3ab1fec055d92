#pragma once
// The program's whole state back to its start, so that tests, benchmarks and
// fuzzers can run the program many times in one process.

// Releases the index and the viewer's lines and puts every global back to
// its value at program start: the window table, the viewer, the source
// look-up, the search, the dialogs' resize hook, the main loop's returns,
// the screen size and the screen library's globals.
void reset_program_state();
