#pragma once
// A model of a terminal of the VT100 family (xterm, tmux, the Linux console)
// as far as the terminal screen uses one: it reads the bytes of frames and
// keeps the cells, the cursor and the colours they leave, so that a test can
// compare what a terminal would show with video memory.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct ModelCell {
  char32_t cp = ' ';
  int fg = -1, bg = -1;  // -1 the default colour
  bool bold = false, blink = false, reverse = false, underline = false;
};

class TerminalModel {
 public:
  // bce: erasing fills with the current background colour.
  TerminalModel(int cols, int rows, bool bce);
  void feed(const std::string& bytes);

  const ModelCell& at(int row, int col) const { return cells_[size_t(row) * cols_ + col]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  // The first control string the model does not know, empty if none.
  const std::string& error() const { return error_; }

 private:
  void byte(uint8_t b);
  void print(char32_t cp);
  void control(uint8_t b);
  void escape(uint8_t b);
  void csi(char final_byte);
  void sgr();
  int param(size_t i, int dflt) const;
  void line_feed();
  void reverse_index();
  void scroll(int top, int bottom, int n);  // n > 0 up, n < 0 down
  void erase(int row, int from, int to);
  void fail(const std::string& what);

  int cols_, rows_;
  bool bce_;
  std::vector<ModelCell> cells_;
  int row_ = 0, col_ = 0;
  bool pending_wrap_ = false;
  int top_ = 0, bottom_;
  ModelCell pen_;
  bool cursor_visible_ = true;
  std::string error_;

  enum class State { GROUND, ESC, CSI, CHARSET } state_ = State::GROUND;
  std::string seq_;  // parameters and intermediates of the sequence being read
  char32_t utf8_cp_ = 0;
  int utf8_left_ = 0;
};

}  // namespace test_support
