#pragma once
// Checks of the window table that hold whenever the program waits for a
// key, and of what the index loader leaves in it. Each returns an empty
// string when everything holds, else a description of the first fault.
#include <string>

// The table as the loader must leave it: counts within their limits, links
// from parents to children that never decrease and stay within the child's
// lines, owners that name an earlier head line (or line 0), texts of at most
// 255 characters.
std::string check_loaded_table();

// Ranges within the lines, cursor and first visible line as the list rules
// say, horizontal offsets within their bounds, and the descendants of the
// focused window in line with their parents' selections.
std::string check_browsing_table();
