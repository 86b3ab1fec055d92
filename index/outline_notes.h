#pragma once
// The notes of an outline made from a tree: the text of FILE_ID.DIZ, else
// of README* or READ.ME or *.DOC at the outline's top (the first found in
// that order), else a line saying the outline was made from the tree.
#include <cstddef>
#include <string>
#include <vector>

// At most room lines, each at most 253 characters (a notes line of the
// index with its '|'), tabs expanded, no line end, no Ctrl-Z; *from gets
// the file's path below the top ("" when none was found).
std::vector<std::string> outline_notes(size_t room, std::string* from);
