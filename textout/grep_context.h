#pragma once
// Which lines --grep writes around the selected ones (-A, -B, -C) and where
// grep's "--" goes between groups of them. The stored lines of every file
// read come in order, file by file, on one thread; each is written into
// the target it comes with (its file's output).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

enum GrepLineKind : uint8_t {
  GREP_SELECTED,   // a line that matches (one that does not, with -v)
  GREP_CONTEXT,    // a line before or after one
  GREP_SEPARATOR,  // "--" between groups that are not next to each other
};

// A stored line of a file: its place among the file's stored lines, the
// file's line it holds (or a piece of), its text.
struct GrepLine {
  int16_t file_line;
  int32_t piece;
  int32_t line;
  const char* text;
  size_t length;
};

// Writes a line (for a separator only file_line is set) into target.
using GrepEmit = void (*)(const void* context, const GrepLine& line, GrepLineKind kind,
                          void* target);

class GrepContext {
 public:
  // before, after: the lines of context (0: none, and no separators).
  GrepContext(int before, int after, GrepEmit emit, const void* context)
      : before_(before), after_(after), emit_(emit), context_(context) {}
  // The next stored line of its file.
  void line(const GrepLine& line, bool selected, void* target);

 private:
  struct Held {
    int32_t piece, line;
    std::string text;
  };
  int before_, after_;
  GrepEmit emit_;
  const void* context_;
  std::deque<Held> held_;  // the last lines before, up to before_
  int after_left_ = 0;
  int16_t file_ = -1;     // the file whose lines come
  bool written_ = false;  // a line has been written: a group may need a separator
  int16_t last_file_ = -1;
  int32_t last_piece_ = -1;
};
