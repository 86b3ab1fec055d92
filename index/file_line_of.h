#pragma once
// The Files line that names a given file on disk, for starting in the
// viewer with that file.
#include <cstdint>

// The first head line of WIN_FILES whose name the look-up takes to the same
// file as path (the same device and inode); -1 if none does.
int16_t file_line_of(const char* path);
