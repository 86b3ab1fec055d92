#pragma once
// The index file: header lines, notes, sections, groups, file and
// description lines, read once into the window table.

// Loads the index file or ends the program with a message and code 255.
void load_index(const char* name);

// Title stripping of a header-block line, in place; returns the new length.
int strip_title(char* text);
