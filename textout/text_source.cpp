// A source file's look-up told in words, and the viewer's text written out.
#include "textout/text_source.h"

#include <cstring>

#include "collection/source_lookup.h"
#include "collection/tree_collection.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "textout/text_output.h"

// Supplies the words and names that the text commands print about source files, and sends the
// viewer's lines to the buffered output. write_viewer_text goes through out_text, so out_begin
// must have set the form and out_flush must follow.
const char DAMAGED_MEMBER_TEXT[] =
    "a damaged archive member (its data fail their check, are cut short or out of reach): "
    "read up to the damage";

std::string source_miss_text(const SourceFound& found) {
  // An archive member of a method, a format or an encryption that is not read.
  if (found.miss == SOURCE_UNREADABLE && found.problem != nullptr) return found.problem;
  switch (found.miss) {
    case SOURCE_FOUND: return "found";
    case SOURCE_MISSING: return "no such file in the collection";
    case SOURCE_NOT_REGULAR: return "not a regular file";
    case SOURCE_NOT_PLAIN:
      return "never looked up: a name with '/', or \".\" or \"..\" (also as part of a path "
             "with '\\')";
    case SOURCE_OUTSIDE: return "never opened: the path leads out of the collection";
    case SOURCE_UNREADABLE:
      // The system's error text is added only when the look-up has a path.
      return found.path.empty() ? "cannot be opened"
                                : std::string("cannot be opened: ") + strerror(found.error);
  }
  return "not found";
}

std::string file_line_shown_name(int16_t file_line) {
  // Room for a name of 12 characters and its NUL.
  char name[13];
  file_line_name(file_line, name);
  // Without an open tree, or when the tree has no file of that name, the name from the line is
  // returned.
  if (tree_collection_open())
    if (const TreeFile* f = tree_file_named(name)) return f->shown;
  return name;
}

void write_viewer_text() {
  const Window& viewer = window_table[WIN_VIEWER];
  for (int32_t i = 0; i < viewer.count; ++i) {
    // The length is passed along, so a NUL inside a line does not cut it short.
    out_text(viewer.lines[i], size_t(viewer_line_length(i)));
    out_bytes("\n");
  }
}
