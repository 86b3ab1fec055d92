#pragma once
// What the code table's text commands share: the table built from the
// outline's file names (outline_file_names, index/viewer_loader.h).
#include <memory>
#include <string>
#include <vector>

struct XrefTable;

// The table of the loaded collection, built at once; why some definitions
// are missing (no ctags) on standard error.
std::unique_ptr<XrefTable> build_text_table();
