// The terminal model: a small VT100-family screen for the tests.
#include "terminal_model.h"

#include <algorithm>
#include <cstdlib>

namespace test_support {

TerminalModel::TerminalModel(int cols, int rows, bool bce)
    : cols_(cols), rows_(rows), bce_(bce), cells_(size_t(cols) * rows), bottom_(rows - 1) {}

void TerminalModel::fail(const std::string& what) {
  if (error_.empty()) error_ = what;
}

void TerminalModel::feed(const std::string& bytes) {
  for (unsigned char b : bytes) byte(b);
}

void TerminalModel::byte(uint8_t b) {
  switch (state_) {
    case State::GROUND:
      if (utf8_left_ > 0) {
        if ((b & 0xC0) != 0x80) {
          fail("broken UTF-8");
          utf8_left_ = 0;
          return;
        }
        utf8_cp_ = utf8_cp_ << 6 | (b & 0x3F);
        if (--utf8_left_ == 0) print(utf8_cp_);
        return;
      }
      if (b < 0x20 || b == 0x7F) return control(b);
      if (b < 0x80) return print(b);
      if ((b & 0xE0) == 0xC0)
        utf8_cp_ = b & 0x1F, utf8_left_ = 1;
      else if ((b & 0xF0) == 0xE0)
        utf8_cp_ = b & 0x0F, utf8_left_ = 2;
      else if ((b & 0xF8) == 0xF0)
        utf8_cp_ = b & 0x07, utf8_left_ = 3;
      else
        fail("a stray byte above 7Fh");
      return;
    case State::ESC: return escape(b);
    case State::CHARSET: state_ = State::GROUND; return;
    case State::CSI:
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::GROUND;
        csi(char(b));
      } else {
        seq_ += char(b);
      }
      return;
  }
}

void TerminalModel::control(uint8_t b) {
  switch (b) {
    case '\r': col_ = 0, pending_wrap_ = false; break;
    case '\n': line_feed(); break;
    case '\b':
      if (col_ > 0) --col_;
      pending_wrap_ = false;
      break;
    case 0x0E:
    case 0x0F: break;  // shift out and in: the tests show UTF-8
    case 0x1B:
      state_ = State::ESC;
      seq_.clear();
      break;
    default: fail("control byte " + std::to_string(b));
  }
}

void TerminalModel::escape(uint8_t b) {
  state_ = State::GROUND;
  switch (b) {
    case '[': state_ = State::CSI; break;
    case '(':
    case ')': state_ = State::CHARSET; break;
    case 'M': reverse_index(); break;
    case '=':
    case '>': break;  // keypad modes
    default: fail(std::string("ESC ") + char(b));
  }
}

int TerminalModel::param(size_t i, int dflt) const {
  size_t at = 0;
  for (size_t k = 0; k < i; ++k) {
    at = seq_.find(';', at);
    if (at == std::string::npos) return dflt;
    ++at;
  }
  size_t end = std::min(seq_.find(';', at), seq_.size());
  if (end == at) return dflt;
  return std::atoi(seq_.c_str() + at);
}

void TerminalModel::csi(char f) {
  const bool priv = !seq_.empty() && (seq_[0] == '?' || seq_[0] == '>');
  const bool space = !seq_.empty() && seq_.back() == ' ';
  if (priv) {
    const std::string rest = seq_.substr(1);
    if ((f == 'h' || f == 'l') && rest == "25") cursor_visible_ = f == 'h';
    // Other modes (alternate screen, blinking cursor, keypad) and the
    // console's cursor size leave the cells alone.
    if (f != 'h' && f != 'l' && f != 'c') fail("CSI ? " + rest + f);
    return;
  }
  if (space) {
    if (f != 'q') fail("CSI " + seq_ + f);
    return;
  }
  const int n = std::max(1, param(0, 1));
  auto clamp_col = [&] { col_ = std::clamp(col_, 0, cols_ - 1); };
  auto clamp_row = [&] { row_ = std::clamp(row_, 0, rows_ - 1); };
  if (f != 'm' && f != 'K' && f != 'X' && f != 't' && f != 'h' && f != 'l') pending_wrap_ = false;
  switch (f) {
    case 'H':
    case 'f':
      row_ = std::max(1, param(0, 1)) - 1, col_ = std::max(1, param(1, 1)) - 1;
      clamp_row(), clamp_col();
      break;
    case 'G': col_ = n - 1, clamp_col(); break;
    case 'd': row_ = n - 1, clamp_row(); break;
    case 'C': col_ += n, clamp_col(); break;
    case 'D': col_ -= n, clamp_col(); break;
    case 'A': row_ -= n, clamp_row(); break;
    case 'B': row_ += n, clamp_row(); break;
    case 'K': {
      const int how = param(0, 0);
      if (how == 0)
        erase(row_, col_, cols_);
      else if (how == 1)
        erase(row_, 0, col_ + 1);
      else
        erase(row_, 0, cols_);
      break;
    }
    case 'X': erase(row_, col_, std::min(cols_, col_ + n)); break;
    case 'J': {
      const int how = param(0, 0);
      if (how == 2) {
        for (int r = 0; r < rows_; ++r) erase(r, 0, cols_);
      } else if (how == 0) {
        erase(row_, col_, cols_);
        for (int r = row_ + 1; r < rows_; ++r) erase(r, 0, cols_);
      } else {
        fail("CSI 1 J");
      }
      break;
    }
    case 'L':
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) scroll(row_, bottom_, f == 'L' ? -n : n);
      col_ = 0;
      break;
    case 'S': scroll(top_, bottom_, n); break;
    case 'T': scroll(top_, bottom_, -n); break;
    case 'r':
      top_ = std::max(1, param(0, 1)) - 1;
      bottom_ = std::min(rows_, param(1, rows_)) - 1;
      if (top_ >= bottom_) top_ = 0, bottom_ = rows_ - 1;
      row_ = col_ = 0;
      break;
    case 'm': sgr(); break;
    case 'h':
    case 'l':
    case 't': break;  // tmux's cursor mode, xterm's title stack
    default: fail("CSI " + seq_ + f);
  }
}

void TerminalModel::sgr() {
  std::vector<int> p;
  size_t at = 0;
  for (;;) {
    size_t end = std::min(seq_.find(';', at), seq_.size());
    p.push_back(end == at ? 0 : std::atoi(seq_.c_str() + at));
    if (end >= seq_.size()) break;
    at = end + 1;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0)
      pen_ = ModelCell{};
    else if (v == 1)
      pen_.bold = true;
    else if (v == 4)
      pen_.underline = true;
    else if (v == 5)
      pen_.blink = true;
    else if (v == 7)
      pen_.reverse = true;
    else if (v >= 30 && v <= 37)
      pen_.fg = v - 30;
    else if (v >= 40 && v <= 47)
      pen_.bg = v - 40;
    else if (v >= 90 && v <= 97)
      pen_.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107)
      pen_.bg = v - 100 + 8;
    else if (v == 10)
      continue;  // the primary font
    else if (v == 39)
      pen_.fg = -1;
    else if (v == 49)
      pen_.bg = -1;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen_.fg : pen_.bg) = p[i + 2];
      i += 2;
    } else {
      fail("SGR " + std::to_string(v));
    }
  }
}

void TerminalModel::print(char32_t cp) {
  if (pending_wrap_) {
    col_ = 0;
    line_feed();
    pending_wrap_ = false;
  }
  ModelCell c = pen_;
  c.cp = cp;
  cells_[size_t(row_) * cols_ + col_] = c;
  if (col_ == cols_ - 1)
    pending_wrap_ = true;
  else
    ++col_;
}

void TerminalModel::line_feed() {
  pending_wrap_ = false;
  if (row_ == bottom_)
    scroll(top_, bottom_, 1);
  else if (row_ < rows_ - 1)
    ++row_;
}

void TerminalModel::reverse_index() {
  pending_wrap_ = false;
  if (row_ == top_)
    scroll(top_, bottom_, -1);
  else if (row_ > 0)
    --row_;
}

void TerminalModel::scroll(int top, int bottom, int n) {
  const int height = bottom - top + 1;
  if (n > height) n = height;
  if (n < -height) n = -height;
  const size_t w = size_t(cols_);
  if (n > 0) {
    for (int r = top; r + n <= bottom; ++r) std::copy_n(&cells_[(r + n) * w], w, &cells_[r * w]);
    for (int r = bottom - n + 1; r <= bottom; ++r) erase(r, 0, cols_);
  } else if (n < 0) {
    n = -n;
    for (int r = bottom; r - n >= top; --r) std::copy_n(&cells_[(r - n) * w], w, &cells_[r * w]);
    for (int r = top; r < top + n; ++r) erase(r, 0, cols_);
  }
}

void TerminalModel::erase(int row, int from, int to) {
  ModelCell blank;
  if (bce_) blank.bg = pen_.bg;
  for (int c = from; c < to; ++c) cells_[size_t(row) * cols_ + c] = blank;
}

}  // namespace test_support
