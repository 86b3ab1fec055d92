#pragma once
// The index file: header lines, notes, sections, groups, file and
// description lines, read once into the window table.

// Loads the index file or ends the program with a message and code 255.
void load_index(const char* name);

// Title stripping of a header-block line, in place; returns the new length.
int strip_title(char* text);

// Frees every array and text that load_index and the viewer allocated (also
// after a load cut short by a caught fatal exit) and puts the window table
// and the viewer back to their start. For tests and fuzzers that load many
// indexes; the program itself never frees the index.
void release_index();
