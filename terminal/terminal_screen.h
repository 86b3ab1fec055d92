#pragma once
// Shows the virtual PC's text screen on a terminal: video memory cell by
// cell in the terminal's own control strings (from terminfo), only what has
// changed since the last frame, each frame in one write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/terminal_param_cap.h"

namespace pc {

class KeyDecoder;

class TerminalScreen {
 public:
  // Reads the description of terminal type term for the terminal on fd.
  // False with a one-line message if there is none or it cannot place the
  // cursor. utf8 says whether glyphs go out as UTF-8 or as line-drawing
  // characters and ASCII stand-ins.
  bool open(int fd, const char* term, bool utf8, std::string* error);
  void close();

  // Teaches the decoder the key sequences the terminal's description names.
  void add_key_sequences(KeyDecoder& decoder) const;

  // The terminal's size; the next frame repaints everything.
  void set_size(int cols, int rows);
  void invalidate() {
    valid_ = false;
    look_ = Look::UNKNOWN;
  }

  // Full-screen use: alternate screen, keypad mode, a blank screen; and the
  // way back (modes reset, normal cursor, the shell's screen). Both are
  // plain byte strings, so they can be written from a signal handler. With
  // mouse, entering asks for mouse reports and leaving stops them.
  std::string enter_sequence(bool mouse = false) const;
  std::string leave_sequence(bool mouse = false) const;
  // The requests alone: xterm's button-event tracking (drags too, normal
  // tracking where that is all a terminal has) in the SGR form, and their
  // end, which gives the terminal its own selection back.
  static std::string mouse_on_sequence();
  static std::string mouse_off_sequence();
  // Whether leaving brings the shell's screen back (so a last frame is unseen).
  bool has_alternate_screen() const { return !caps_.rmcup.empty(); }

  // Writes what differs between video memory and the terminal in one
  // write; returns the number of bytes written (0 when nothing changed).
  // Its buffers live as long as the screen: a frame allocates nothing
  // unless the size has grown.
  size_t present();
  // A frame's write has failed (EIO: the terminal has gone away).
  bool write_failed() const { return write_failed_; }

 private:
  struct Style {
    int fg = -1, bg = -1;  // terminal colour numbers, -1 the default
    bool bold = false, blink = false, reverse = false, underline = false;
    bool operator==(const Style&) const = default;
  };
  // How a byte of video memory goes out: its bytes, and for a terminal
  // without UTF-8 whether they are in the line-drawing set.
  struct Glyph {
    char bytes[4];
    uint8_t len;
    bool line_set;
  };
  enum class Look { UNKNOWN, HIDDEN, UNDERLINE, BAR, BLOCK };
  enum class Charset { UNKNOWN, NORMAL, LINES };

  void read_caps();
  Style style_for(uint8_t attr) const;
  void build_styles();
  const Glyph& glyph_of(uint16_t cell) const;
  bool blank_erasable(uint16_t cell) const;
  void set_style(const Style& s);
  void put_cell(uint16_t cell);
  size_t rewrite_cost(int row, int from, int to) const;
  void move_to(int row, int col);
  void paint_row(int row);
  int erase_run(int row, int col);
  int fill_attr(int first_row, int row_count) const;
  bool scroll_rows();
  bool do_scroll(int top, int bottom, int shift);
  void show_cursor();
  void add_cap(const std::string& cap) { out_ += cap; }
  bool row_equal(int want_row, int shown_row) const;

  int fd_ = -1;
  bool utf8_ = true;
  bool open_ = false;
  bool write_failed_ = false;

  // Capabilities without their padding; the parameterised ones compiled.
  struct Caps {
    std::string sgr0, bold, blink, rev, smul, civis, cnorm, cvvis, se, smcup, rmcup, smkx, rmkx,
        ind, ri, il1, dl1, clear, smacs, rmacs, enacs, el, cr, home, cub1, cuf1;
    ParamCap cup, csr, indn, rin, il, dl, ech, hpa, vpa, cuf, ss;
    std::string fg[16], bg[8];  // setaf and setab for each colour the screen uses
    int colours = 0;
    bool am = false, xenl = false, bce = false;
    char acs[128] = {};  // VT100 letter -> the terminal's byte in its line set
  } caps_;
  Glyph glyphs_[256] = {};

  int term_cols_ = 80, term_rows_ = 24;
  // What the terminal shows, for the area that video memory covers.
  int cols_ = 0, rows_ = 0;
  uint8_t mode_ = 0xFF;
  Style styles_[256];  // style_for of each attribute in mode_
  std::vector<uint32_t> shown_;
  bool valid_ = false;
  bool erase_ = false;  // this frame may erase runs of blanks

  // What the terminal is known to be in right now.
  Style style_;
  bool style_known_ = false;
  Charset charset_ = Charset::UNKNOWN;
  int cur_row_ = -1, cur_col_ = -1;
  Look look_ = Look::UNKNOWN;

  // Kept from frame to frame: the frame video memory asks for, the row
  // hashes of the scroll search, and the bytes that go out.
  std::vector<uint16_t> want_;
  std::vector<uint64_t> want_hash_, shown_hash_;
  std::string out_;
};

}  // namespace pc
