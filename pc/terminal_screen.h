#pragma once
// Shows the virtual PC's text screen on a terminal: video memory cell by
// cell in the terminal's own control strings (from terminfo), only what has
// changed since the last frame, each frame in one write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
  // plain byte strings, so they can be written from a signal handler.
  std::string enter_sequence() const;
  std::string leave_sequence() const;
  // Whether leaving brings the shell's screen back (so a last frame is unseen).
  bool has_alternate_screen() const { return !caps_.rmcup.empty(); }

  // Writes what differs between video memory and the terminal in one
  // write; returns the number of bytes written (0 when nothing changed).
  size_t present();
  // A frame's write has failed (EIO: the terminal has gone away).
  bool write_failed() const { return write_failed_; }

 private:
  struct Style {
    int fg = -1, bg = -1;  // terminal colour numbers, -1 the default
    bool bold = false, blink = false, reverse = false, underline = false;
    bool operator==(const Style&) const = default;
  };
  enum class Look { UNKNOWN, HIDDEN, UNDERLINE, BAR, BLOCK };
  enum class Charset { UNKNOWN, NORMAL, LINES };

  Style style_for(uint8_t attr) const;
  void set_style(const Style& s);
  void put_glyph(uint8_t ch, uint8_t attr);
  void move_to(int row, int col);
  bool scroll_rows(const std::vector<uint16_t>& want);
  void do_scroll(int top, int bottom, int shift, const std::vector<uint16_t>& want);
  void show_cursor();
  void add_cap(const std::string& cap);
  bool row_equal(const std::vector<uint16_t>& want, int want_row, int shown_row) const;

  int fd_ = -1;
  bool utf8_ = true;
  bool open_ = false;
  bool write_failed_ = false;

  // Capabilities, parameterised ones as their terminfo source.
  struct Caps {
    std::string cup, sgr0, bold, blink, rev, smul, setaf, setab, civis, cnorm, cvvis,
        ss, se, smcup, rmcup, smkx, rmkx, csr, ind, ri, indn, rin, il1, dl1, clear,
        smacs, rmacs, enacs;
    int colours = 0;
    bool am = false, xenl = false, bce = false;
    char acs[128] = {};  // VT100 letter -> the terminal's byte in its line set
  } caps_;

  int term_cols_ = 80, term_rows_ = 24;
  // What the terminal shows, for the area that video memory covers.
  int cols_ = 0, rows_ = 0;
  uint8_t mode_ = 0xFF;
  std::vector<uint32_t> shown_;
  bool valid_ = false;

  // What the terminal is known to be in right now.
  Style style_;
  bool style_known_ = false;
  Charset charset_ = Charset::UNKNOWN;
  int cur_row_ = -1, cur_col_ = -1;
  Look look_ = Look::UNKNOWN;

  std::string out_;
};

}  // namespace pc
