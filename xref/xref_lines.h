#pragma once
// The texts of lines the table names, read from the file again: the table
// keeps no text.
#include <cstdint>
#include <string>
#include <vector>

struct XrefHit;

// The texts of lines (ascending, from 1) of the file named, as its lines
// are counted for the table: ended by LF, a CR before it dropped, nothing
// after a Ctrl-Z. A line past the end, or of a file not found, is empty.
std::vector<std::string> xref_file_lines(const char* name, const std::vector<int32_t>& lines);

// The text of each hit's line, in the order of the hits (which are in file
// order, as every query gives them), each file read once; names are the
// table's file names.
std::vector<std::string> xref_hit_texts(const std::vector<std::string>& names,
                                        const std::vector<XrefHit>& hits);

// Every line of the file named, counted as above; false if it is not found.
bool xref_file_all_lines(const char* name, std::vector<std::string>* lines);
