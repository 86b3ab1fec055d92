#pragma once
// A name from the index that is a path as DOS wrote it (SRC\KBD.ASM), found
// below a folder of the collection and never outside it.
#include <string>

struct ByteSource;
struct SourceFound;

// A path of folders and a file name with '\' between them: no '/', no ':',
// no empty component, none that is "." or "..".
bool is_dos_path(const char* name);

// Finds the path below dir ("" the current directory): each component the
// entry of its name, else the first in byte order that matches without
// regard to case. What it reaches must lie inside dir once every link is
// followed; null (found tells why) otherwise.
ByteSource* open_dos_path(const std::string& dir, const char* name, SourceFound* found);
