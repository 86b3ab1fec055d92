#pragma once
// What the code table's text commands share: the outline's file names, the
// table built from them.
#include <memory>
#include <string>
#include <vector>

struct XrefTable;

// The names of the Files lines of the loaded index, in order.
std::vector<std::string> outline_file_names();

// The table of the loaded collection, built at once; why some definitions
// are missing (no ctags) on standard error.
std::unique_ptr<XrefTable> build_text_table();
