#pragma once
// What the text commands say about a source file: why the look-up did not
// find it, and its text as the viewer holds it.
#include <cstdint>
#include <string>

struct SourceFound;

// "no such file", "not a regular file", ... for a look-up that found nothing.
std::string source_miss_text(const SourceFound& found);
// What is said of an archive member found damaged.
extern const char DAMAGED_MEMBER_TEXT[];

// The name the text commands print for Files line file_line: the name from
// its line, or in an outline made from a tree the file's path in the tree
// (so that two MAIN.C of two folders stay apart).
std::string file_line_shown_name(int16_t file_line);

// The viewer's lines, one a line, mapped as the output maps texts.
void write_viewer_text();
