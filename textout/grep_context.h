#pragma once
// Which lines --grep writes around the selected ones (-A, -B, -C) and where
// grep's "--" goes between groups of them; the lines of every file read
// come in order, file by file.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

enum GrepLineKind : uint8_t {
  GREP_SELECTED,   // a line that matches (one that does not, with -v)
  GREP_CONTEXT,    // a line before or after one
  GREP_SEPARATOR,  // "--" between groups that are not next to each other
};

// A line to write (text and length unused for a separator).
using GrepEmit = void (*)(void* context, int16_t file_line, int32_t line, const char* text,
                          size_t length, GrepLineKind kind);

class GrepContext {
 public:
  // before, after: the lines of context (0: none, and no separators).
  GrepContext(int before, int after, GrepEmit emit, void* context)
      : before_(before), after_(after), emit_(emit), context_(context) {}
  // The next line of the file (line: its index among the file's lines).
  void line(int16_t file_line, int32_t line, const char* text, size_t length, bool selected);
  // The file has no more lines (also when the next file's first comes).
  void file_end();

 private:
  struct Held {
    int32_t line;
    std::string text;
  };
  int before_, after_;
  GrepEmit emit_;
  void* context_;
  std::deque<Held> held_;  // the last lines before, up to before_
  int after_left_ = 0;
  int16_t file_ = -1;     // the file whose lines come
  bool written_ = false;  // a line has been written: a group may need a separator
  int16_t last_file_ = -1;
  int32_t last_line_ = -1;
};
