#pragma once
// What the text commands say about a source file: why the look-up did not
// find it, and its text as the viewer holds it.
#include <string>

struct SourceFound;

// "no such file", "not a regular file", ... for a look-up that found nothing.
std::string source_miss_text(const SourceFound& found);
// What is said of an archive member found damaged.
extern const char DAMAGED_MEMBER_TEXT[];

// The viewer's lines, one a line, mapped as the output maps texts.
void write_viewer_text();
