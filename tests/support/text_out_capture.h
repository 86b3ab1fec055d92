#pragma once
// The text commands' output kept in a buffer (out_take_for_test) and
// written in the C locale, where it is the stored bytes, for one test; the
// locale and the output's way put back when it ends.
#include <string>
#include <vector>

class TextOutCapture {
 public:
  TextOutCapture();
  ~TextOutCapture();
  TextOutCapture(const TextOutCapture&) = delete;
  TextOutCapture& operator=(const TextOutCapture&) = delete;

 private:
  bool had_lc_;
  std::string saved_lc_;
};

// A text command run as the program runs it (argv[0] added), the index
// released first: its exit status and what it wrote.
struct Ran {
  int status;
  std::string out;
};
Ran run_text(std::vector<std::string> args);
