// The terminal screen: frames of video memory in the terminal's control strings.
#include "terminal/terminal_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/cp437.h"
#include "pc/memory.h"
#include "terminal/terminal_glyphs.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_write.h"

// Last: term.h defines a macro for every capability name.
#include <term.h>

namespace pc {

namespace {

constexpr uint32_t UNKNOWN_CELL = 0xFFFFFFFF;
constexpr size_t NEVER = SIZE_MAX;

// CGA colour order (blue, green, cyan, red, ...) to the terminal's ANSI order.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A string capability as it goes out: without padding.
std::string string_cap(const char* name) {
  std::string out;
  append_without_padding(out, terminfo_string(name).c_str());
  return out;
}

bool flag_cap(const char* name) { return tigetflag(name) > 0; }

uint64_t row_hash(const uint16_t* cells, int n) {
  uint64_t h = 1469598103934665603ULL;
  for (int i = 0; i < n; ++i) {
    h ^= cells[i];
    h *= 1099511628211ULL;
  }
  return h;
}

uint64_t shown_row_hash(const uint32_t* cells, int n) {
  uint64_t h = 1469598103934665603ULL;
  for (int i = 0; i < n; ++i) {
    if (cells[i] == UNKNOWN_CELL) return ~uint64_t(i);  // matches no row of cells
    h ^= uint16_t(cells[i]);
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

// Everything open takes from the terminal's description.
void TerminalScreen::read_caps() {
  Caps& c = caps_;
  c = Caps{};
  // The capabilities taken as the terminal's description gives them: the
  // strings without padding (or a fallback where it has none: without an
  // index of its own, a line feed scrolls a terminal up), the parameterised
  // ones compiled, the flags.
  struct CapRead {
    const char* name;
    std::string Caps::*text = nullptr;
    ParamCap Caps::*param = nullptr;
    bool Caps::*flag = nullptr;
    const char* fallback = "";
    constexpr CapRead(const char* n, std::string Caps::*t, const char* f = "")
        : name(n), text(t), fallback(f) {}
    constexpr CapRead(const char* n, ParamCap Caps::*p) : name(n), param(p) {}
    constexpr CapRead(const char* n, bool Caps::*f) : name(n), flag(f) {}
  };
  static constexpr CapRead cap_reads[] = {
      {"cup", &Caps::cup},     {"sgr0", &Caps::sgr0},   {"bold", &Caps::bold},
      {"blink", &Caps::blink}, {"rev", &Caps::rev},     {"smul", &Caps::smul},
      {"civis", &Caps::civis}, {"cnorm", &Caps::cnorm}, {"cvvis", &Caps::cvvis},
      {"Se", &Caps::se},       {"smcup", &Caps::smcup}, {"rmcup", &Caps::rmcup},
      {"smkx", &Caps::smkx},   {"rmkx", &Caps::rmkx},   {"ind", &Caps::ind, "\n"},
      {"ri", &Caps::ri},       {"il1", &Caps::il1},     {"dl1", &Caps::dl1},
      {"clear", &Caps::clear}, {"smacs", &Caps::smacs}, {"rmacs", &Caps::rmacs},
      {"enacs", &Caps::enacs}, {"el", &Caps::el},       {"cr", &Caps::cr},
      {"home", &Caps::home},   {"cub1", &Caps::cub1},   {"cuf1", &Caps::cuf1},
      {"csr", &Caps::csr},     {"indn", &Caps::indn},   {"rin", &Caps::rin},
      {"il", &Caps::il},       {"dl", &Caps::dl},       {"ech", &Caps::ech},
      {"hpa", &Caps::hpa},     {"vpa", &Caps::vpa},     {"cuf", &Caps::cuf},
      {"Ss", &Caps::ss},       {"am", &Caps::am},       {"xenl", &Caps::xenl},
      {"bce", &Caps::bce}};
  for (const CapRead& r : cap_reads) {
    if (r.text != nullptr) {
      c.*r.text = string_cap(r.name);
      if ((c.*r.text).empty()) c.*r.text = r.fallback;
    } else if (r.param != nullptr) {
      (c.*r.param).compile(terminfo_string(r.name));
    } else {
      c.*r.flag = flag_cap(r.name);
    }
  }
  const std::string setaf = terminfo_string("setaf"), setab = terminfo_string("setab");
  c.colours = setaf.empty() ? 0 : std::max(0, tigetnum("colors"));
  // Without eight colours and a background colour, no colours at all.
  if (c.colours < 8 || setab.empty()) c.colours = std::min(c.colours, 7);
  // The colours style_for can ask for, expanded once.
  if (c.colours >= 8) {
    for (int i = 0; i < (c.colours >= 16 ? 16 : 8); ++i) c.fg[i] = interpret_param_cap(setaf, i);
    for (int i = 0; i < 8; ++i) c.bg[i] = interpret_param_cap(setab, i);
  }
  std::string acsc = terminfo_string("acsc");
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    unsigned char from = uint8_t(acsc[i]), to = uint8_t(acsc[i + 1]);
    if (from < 128 && to >= 0x20 && to < 0x7F) c.acs[from] = char(to);
  }
}

bool TerminalScreen::open(int fd, const char* term, bool utf8, std::string* error) {
  int err = 0;
  if (setupterm(term, fd, &err) != 0) {
    char msg[160];
    if (err == -1)
      snprintf(msg, sizeof msg, "no terminal description database found");
    else
      snprintf(msg, sizeof msg, "unknown terminal type '%.60s' (TERM)", term);
    *error = msg;
    return false;
  }
  read_caps();
  const Caps& c = caps_;
  if (c.cup.empty()) {
    char msg[160];
    snprintf(msg, sizeof msg, "terminal type '%.60s' cannot place the cursor", term);
    *error = msg;
    del_curterm(cur_term);
    return false;
  }
  for (int ch = 0; ch < 256; ++ch) {
    Glyph& g = glyphs_[ch];
    g = Glyph{};
    if (utf8) {
      g.len = uint8_t(encode_utf8(cp437_shown(uint8_t(ch)), g.bytes));
    } else {
      char letter = acs_letter(uint8_t(ch));
      char drawn = letter != 0 && !c.smacs.empty() ? c.acs[uint8_t(letter)] : 0;
      g.bytes[0] = drawn != 0 ? drawn : ascii_standin(uint8_t(ch));
      g.len = 1;
      g.line_set = drawn != 0;
    }
  }
  fd_ = fd;
  utf8_ = utf8;
  open_ = true;
  valid_ = false;
  mode_ = 0xFF;
  return true;
}

void TerminalScreen::close() {
  if (!open_) return;
  open_ = false;
  if (cur_term != nullptr) del_curterm(cur_term);
}

void TerminalScreen::add_key_sequences(KeyDecoder& decoder) const {
  static const struct {
    const char* cap;
    uint8_t scan, ch;
  } keys[] = {
      {"kcuu1", 0x48, 0}, {"kcud1", 0x50, 0}, {"kcub1", 0x4B, 0},   {"kcuf1", 0x4D, 0},
      {"khome", 0x47, 0}, {"kend", 0x4F, 0},  {"kpp", 0x49, 0},     {"knp", 0x51, 0},
      {"kich1", 0x52, 0}, {"kdch1", 0x53, 0}, {"kf1", 0x3B, 0},     {"kf2", 0x3C, 0},
      {"kf3", 0x3D, 0},   {"kf4", 0x3E, 0},   {"kf5", 0x3F, 0},     {"kf6", 0x40, 0},
      {"kf7", 0x41, 0},   {"kf8", 0x42, 0},   {"kf9", 0x43, 0},     {"kf10", 0x44, 0},
      {"kf11", 0x85, 0},  {"kf12", 0x86, 0},  {"kent", 0x1C, 0x0D}, {"kcbt", 0x0F, 0},
  };
  if (!open_) return;
  for (const auto& k : keys) {
    std::string s = terminfo_string(k.cap);
    if (!s.empty()) decoder.add_sequence(s, BiosKey{k.scan, k.ch});
  }
}

void TerminalScreen::set_size(int cols, int rows) {
  term_cols_ = std::max(1, cols);
  term_rows_ = std::max(1, rows);
  valid_ = false;
}

std::string TerminalScreen::mouse_on_sequence() { return "\x1b[?1000h\x1b[?1002h\x1b[?1006h"; }

std::string TerminalScreen::mouse_off_sequence() { return "\x1b[?1006l\x1b[?1002l\x1b[?1000l"; }

std::string TerminalScreen::enter_sequence(bool mouse) const {
  const Caps& c = caps_;
  return c.smcup + c.enacs + c.smkx + c.sgr0 + c.clear + (mouse ? mouse_on_sequence() : "");
}

std::string TerminalScreen::leave_sequence(bool mouse) const {
  const Caps& c = caps_;
  std::string s = mouse ? mouse_off_sequence() : "";
  s += c.sgr0;
  if (!utf8_) s += c.rmacs;
  s += c.se + c.cnorm + c.rmkx;
  // No alternate screen: leave a clear one rather than the browser's.
  s += c.rmcup.empty() ? c.clear : c.rmcup;
  return s;
}

TerminalScreen::Style TerminalScreen::style_for(uint8_t attr) const {
  Style s;
  s.blink = (attr & 0x80) != 0;
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (mode_ == 7) {
    // The monochrome display: underline, bright and reverse, no colours.
    s.bold = (fg & 0x08) != 0;
    s.reverse = (attr & 0x77) == 0x70;
    s.underline = (attr & 0x77) == 0x01;
    return s;
  }
  if (caps_.colours >= 8) {
    if (caps_.colours >= 16) {
      s.fg = ansi_colour[fg & 7] + (fg & 8);
    } else {
      s.fg = ansi_colour[fg & 7];
      s.bold = (fg & 8) != 0;
    }
    s.bg = ansi_colour[bg];
    return s;
  }
  // No colours: light backgrounds as reverse video. Light grey, the
  // selection bar's, is underlined too (bold without an underline): the
  // Sections and Groups windows are in reverse video themselves, and their
  // bar would not show.
  s.bold = (fg & 8) != 0;
  s.reverse = bg >= 2;
  if (bg == 7) {
    if (caps_.smul.empty())
      s.bold = true;
    else
      s.underline = true;
  }
  return s;
}

void TerminalScreen::build_styles() {
  for (int a = 0; a < 256; ++a) styles_[a] = style_for(uint8_t(a));
}

const TerminalScreen::Glyph& TerminalScreen::glyph_of(uint16_t cell) const {
  // The monochrome "invisible" attribute shows a blank.
  if (mode_ == 7 && ((cell >> 8) & 0x77) == 0) return glyphs_[0x20];
  return glyphs_[cell & 0xFF];
}

// Whether the terminal's erase makes this cell: a blank whose style is only
// colours (erased cells take the background colour, no underline or
// reverse video).
bool TerminalScreen::blank_erasable(uint16_t cell) const {
  if (!caps_.bce || mode_ == 7) return false;
  const Style& s = styles_[cell >> 8];
  if (s.reverse || s.underline || s.blink) return false;
  const Glyph& g = glyph_of(cell);
  return g.len == 1 && g.bytes[0] == ' ' && !g.line_set;
}

void TerminalScreen::set_style(const Style& s) {
  if (style_known_ && s == style_) return;
  const Style& c = style_;
  bool reset = !style_known_ || (c.bold && !s.bold) || (c.blink && !s.blink) ||
               (c.reverse && !s.reverse) || (c.underline && !s.underline) ||
               (s.fg < 0 && c.fg >= 0) || (s.bg < 0 && c.bg >= 0);
  if (reset) {
    add_cap(caps_.sgr0);
    style_ = Style{};
    // sgr0 also leaves the line-drawing set on some terminals.
    if (charset_ == Charset::LINES) charset_ = Charset::UNKNOWN;
  }
  if (s.bold && !style_.bold) add_cap(caps_.bold);
  if (s.blink && !style_.blink) add_cap(caps_.blink);
  if (s.reverse && !style_.reverse) add_cap(caps_.rev);
  if (s.underline && !style_.underline) add_cap(caps_.smul);
  if (s.fg >= 0 && s.fg != style_.fg) add_cap(caps_.fg[s.fg]);
  if (s.bg >= 0 && s.bg != style_.bg) add_cap(caps_.bg[s.bg]);
  style_ = s;
  style_known_ = true;
}

void TerminalScreen::put_cell(uint16_t cell) {
  set_style(styles_[cell >> 8]);
  const Glyph& g = glyph_of(cell);
  if (!utf8_) {
    const Charset want = g.line_set ? Charset::LINES : Charset::NORMAL;
    if (charset_ != want) add_cap(g.line_set ? caps_.smacs : caps_.rmacs);
    charset_ = want;
  }
  out_.append(g.bytes, g.len);
  ++cur_col_;
  // At the right margin the terminal may or may not have wrapped yet.
  if (cur_col_ >= term_cols_) cur_row_ = cur_col_ = -1;
}

// What writing the shown cells from..to - 1 of a row again costs, if they
// are known and need no change of style or character set.
size_t TerminalScreen::rewrite_cost(int row, int from, int to) const {
  if (!style_known_ || row >= rows_ || to > cols_) return NEVER;
  const uint32_t* cells = &shown_[size_t(row) * cols_];
  size_t n = 0;
  for (int c = from; c < to; ++c) {
    if (cells[c] == UNKNOWN_CELL) return NEVER;
    const uint16_t cell = uint16_t(cells[c]);
    if (!(styles_[cell >> 8] == style_)) return NEVER;
    const Glyph& g = glyph_of(cell);
    if (!utf8_ && charset_ != (g.line_set ? Charset::LINES : Charset::NORMAL)) return NEVER;
    n += g.len;
  }
  return n;
}

// The shortest way there: an absolute address, a move along the row or the
// column, a carriage return, backspaces, or the cells in between written
// again.
void TerminalScreen::move_to(int row, int col) {
  if (row == cur_row_ && col == cur_col_) return;
  enum Way { CUP, HOME, CR, HPA, VPA, CUF, CUF1, CUB1, REWRITE };
  const Caps& c = caps_;
  Way way = CUP;
  size_t best = c.cup.length(row, col);
  auto consider = [&](size_t cost, Way w) {
    if (cost < best) best = cost, way = w;
  };
  if (row == 0 && col == 0 && !c.home.empty()) consider(c.home.size(), HOME);
  const bool known = cur_row_ >= 0 && cur_col_ >= 0;
  if (known && row == cur_row_) {
    if (col == 0 && !c.cr.empty()) consider(c.cr.size(), CR);
    if (!c.hpa.empty()) consider(c.hpa.length(col), HPA);
    if (col > cur_col_) {
      const int ahead = col - cur_col_;
      if (ahead == 1 && !c.cuf1.empty()) consider(c.cuf1.size(), CUF1);
      if (!c.cuf.empty()) consider(c.cuf.length(ahead), CUF);
      if (size_t(ahead) < best) consider(rewrite_cost(row, cur_col_, col), REWRITE);
    } else if (!c.cub1.empty() && size_t(cur_col_ - col) * c.cub1.size() < best) {
      consider(size_t(cur_col_ - col) * c.cub1.size(), CUB1);
    }
  } else if (known && col == cur_col_ && !c.vpa.empty()) {
    consider(c.vpa.length(row), VPA);
  }
  switch (way) {
    case CUP: c.cup.append(out_, row, col); break;
    case HOME: add_cap(c.home); break;
    case CR: add_cap(c.cr); break;
    case HPA: c.hpa.append(out_, col); break;
    case VPA: c.vpa.append(out_, row); break;
    case CUF: c.cuf.append(out_, col - cur_col_); break;
    case CUF1: add_cap(c.cuf1); break;
    case CUB1:
      for (int i = col; i < cur_col_; ++i) add_cap(c.cub1);
      break;
    case REWRITE: {
      const uint32_t* cells = &shown_[size_t(row) * cols_];
      for (int i = cur_col_; i < col; ++i) put_cell(uint16_t(cells[i]));
      break;
    }
  }
  cur_row_ = row;
  cur_col_ = col;
}

// A run of like blanks from col on may be cheaper to erase than to write:
// to the end of the line, or a count of cells. Returns where the erased run
// ends, or col if it was written as it is.
int TerminalScreen::erase_run(int row, int col) {
  const size_t at = size_t(row) * cols_;
  const uint16_t cell = want_[at + col];
  int end = col, changed = 0;
  for (; end < cols_ && want_[at + end] == cell; ++end) changed += shown_[at + end] != cell;
  const bool to_end = end == cols_ && cols_ == term_cols_ && !caps_.el.empty();
  size_t cost;
  if (to_end)
    cost = caps_.el.size();
  else if (!caps_.ech.empty())
    cost = caps_.ech.length(end - col) + 4;  // and a move past the run
  else
    return col;
  if (size_t(changed) <= cost) return col;
  move_to(row, col);
  set_style(styles_[cell >> 8]);
  if (to_end)
    add_cap(caps_.el);
  else
    caps_.ech.append(out_, end - col);
  std::fill(&shown_[at + col], &shown_[at + end], uint32_t(cell));
  return end;
}

void TerminalScreen::paint_row(int r) {
  const size_t at = size_t(r) * cols_;
  const bool corner_row = caps_.am && !caps_.xenl && r == term_rows_ - 1;
  for (int c = 0; c < cols_; ++c) {
    const uint16_t cell = want_[at + c];
    if (shown_[at + c] == cell) continue;
    if (corner_row && c == term_cols_ - 1) continue;
    if (erase_ && blank_erasable(cell)) {
      const int end = erase_run(r, c);
      if (end > c) {
        c = end - 1;
        continue;
      }
    }
    move_to(r, c);
    put_cell(cell);
    shown_[at + c] = cell;
  }
}

// The attribute of the blanks that most of rows first_row.. hold, if the
// terminal can erase to it; -1 if none.
int TerminalScreen::fill_attr(int first_row, int row_count) const {
  int count[256] = {};
  for (int r = first_row; r < first_row + row_count; ++r)
    for (int c = 0; c < cols_; ++c) {
      const uint16_t cell = want_[size_t(r) * cols_ + c];
      if (blank_erasable(cell)) ++count[cell >> 8];
    }
  int best = 0, fill = -1;
  for (int a = 0; a < 256; ++a)
    if (count[a] > best) best = count[a], fill = a;
  return fill;
}

bool TerminalScreen::row_equal(int want_row, int shown_row) const {
  const uint16_t* w = &want_[size_t(want_row) * cols_];
  const uint32_t* s = &shown_[size_t(shown_row) * cols_];
  for (int c = 0; c < cols_; ++c)
    if (s[c] != w[c]) return false;
  return true;
}

// Finds a band of rows that the new frame shows shifted up or down from
// the last one (the viewer scrolled by a line) and lets the terminal move
// them, so that only the rows that came in are written.
bool TerminalScreen::scroll_rows() {
  const Caps& cp = caps_;
  const bool can_down = !cp.ri.empty() || !cp.rin.empty();
  if (rows_ < 4 || cols_ == 0 || (cp.csr.empty() && (cp.il1.empty() || cp.dl1.empty())))
    return false;
  std::vector<uint64_t>& hw = want_hash_;
  std::vector<uint64_t>& hs = shown_hash_;
  for (int r = 0; r < rows_; ++r) {
    hw[r] = row_hash(&want_[size_t(r) * cols_], cols_);
    hs[r] = shown_row_hash(&shown_[size_t(r) * cols_], cols_);
  }
  // A scroll is only worth it when it saves writing three changed rows; with
  // fewer changed rows (a cursor move, the search's status row) there is
  // nothing to look for.
  int changed = 0;
  for (int r = 0; r < rows_; ++r) changed += hw[r] != hs[r];
  if (changed < 3) return false;
  int best_saved = 0, best_top = 0, best_bottom = 0, best_shift = 0;
  for (int k = 1; k <= rows_ / 2; ++k) {
    for (int shift : {k, -k}) {
      // Down through the scroll region needs a reverse index.
      if (shift < 0 && (cp.il1.empty() || cp.dl1.empty()) && !can_down) continue;
      int start = -1, saved = 0;
      for (int r = 0; r <= rows_; ++r) {
        int src = r + shift;
        bool same = r < rows_ && src >= 0 && src < rows_ && hw[r] == hs[src] && row_equal(r, src);
        if (same) {
          if (start < 0) start = r, saved = 0;
          if (hw[r] != hs[r]) ++saved;
        } else if (start >= 0) {
          if (saved > best_saved) {
            best_saved = saved, best_top = start, best_bottom = r - 1, best_shift = shift;
          }
          start = -1;
        }
      }
    }
  }
  if (best_saved < 3) return false;
  // The region moved: in new rows top..bottom when shifted up, it reaches
  // shift rows further down.
  if (best_shift > 0) return do_scroll(best_top, best_bottom + best_shift, best_shift);
  return do_scroll(best_top + best_shift, best_bottom, best_shift);
}

bool TerminalScreen::do_scroll(int top, int bottom, int shift) {
  const Caps& c = caps_;
  const int n = shift > 0 ? shift : -shift;
  const int in_top = shift > 0 ? bottom - n + 1 : top;  // rows that come in blank
  // With background colour erase the new rows come in coloured like the
  // blanks the frame wants there; otherwise they are written in full.
  const int fill = c.bce && cols_ == term_cols_ && mode_ != 7 ? fill_attr(in_top, n) : -1;

  // Two ways: a scroll region and an index, or deleting lines above and
  // inserting as many below (which leaves the rows outside the region where
  // they were, and the cursor at the start of the first new row).
  const int del_at = shift > 0 ? top : bottom - n + 1;
  const int ins_at = in_top;
  // n lines by the one-line string n times or by the counted one.
  auto use_many = [n](const std::string& one, const ParamCap& many) {
    return !many.empty() && (one.empty() || (n > 1 && many.length(n) < n * one.size()));
  };
  auto times = [&](const std::string& one, const ParamCap& many) {
    return use_many(one, many) ? many.length(n) : one.empty() ? NEVER : n * one.size();
  };
  size_t by_region = NEVER, by_lines = NEVER;
  if (!c.csr.empty()) {
    const size_t index = shift > 0 ? times(c.ind, c.indn) : times(c.ri, c.rin);
    if (index != NEVER)
      by_region = c.csr.length(top, bottom) + c.cup.length(shift > 0 ? bottom : top, 0) + index +
                  c.csr.length(0, term_rows_ - 1) + c.cup.length(in_top, 0);
  }
  if (!c.il1.empty() && !c.dl1.empty())
    by_lines =
        c.cup.length(del_at, 0) + times(c.dl1, c.dl) + c.cup.length(ins_at, 0) + times(c.il1, c.il);
  if (by_lines == NEVER && by_region == NEVER) return false;
  auto emit_lines = [&](const std::string& one, const ParamCap& many) {
    if (use_many(one, many))
      many.append(out_, n);
    else
      for (int i = 0; i < n; ++i) add_cap(one);
  };
  if (fill >= 0) set_style(styles_[fill]);
  if (by_lines < by_region) {
    c.cup.append(out_, del_at, 0);
    emit_lines(c.dl1, c.dl);
    c.cup.append(out_, ins_at, 0);
    emit_lines(c.il1, c.il);
    cur_row_ = ins_at;
    cur_col_ = 0;
  } else {
    c.csr.append(out_, top, bottom);
    if (shift > 0) {
      c.cup.append(out_, bottom, 0);
      emit_lines(c.ind, c.indn);
    } else {
      c.cup.append(out_, top, 0);
      emit_lines(c.ri, c.rin);
    }
    c.csr.append(out_, 0, term_rows_ - 1);
    cur_row_ = cur_col_ = -1;
  }

  const size_t w = size_t(cols_);
  if (shift > 0) {
    for (int r = top; r + n <= bottom; ++r) std::copy_n(&shown_[(r + n) * w], w, &shown_[r * w]);
  } else {
    for (int r = bottom; r - n >= top; --r) std::copy_n(&shown_[(r - n) * w], w, &shown_[r * w]);
  }
  uint32_t blank = fill >= 0 ? uint32_t(' ' | fill << 8) : UNKNOWN_CELL;
  std::fill(&shown_[in_top * w], &shown_[(in_top + n) * w], blank);
  return true;
}

void TerminalScreen::show_cursor() {
  const uint8_t start = peek(BIOS_DATA_SEG, BDA_CURSOR_START);
  const uint8_t end = peek(BIOS_DATA_SEG, BDA_CURSOR_END);
  const int col = peek(BIOS_DATA_SEG, BDA_CURSOR_COL);
  const int row = peek(BIOS_DATA_SEG, BDA_CURSOR_ROW);
  Look want;
  if ((start & 0x20) != 0 || col >= cols_ || row >= rows_) {
    want = Look::HIDDEN;
  } else {
    // How much of the cell's height the scan lines cover.
    const int height = mode_ == 7 ? 14 : 8;
    const int first = start & 0x1F, last = end & 0x1F;
    const int covered = last >= first ? last - first + 1 : height;
    want = covered >= height - 1       ? Look::BLOCK
           : covered >= height / 2 - 1 ? Look::BAR
                                       : Look::UNDERLINE;
  }
  if (want != look_) {
    if (want == Look::HIDDEN) {
      add_cap(caps_.civis);
    } else {
      if (look_ == Look::HIDDEN || look_ == Look::UNKNOWN) add_cap(caps_.cnorm);
      if (!caps_.ss.empty()) {
        caps_.ss.append(out_, want == Look::BLOCK ? 2 : want == Look::BAR ? 6 : 4);
      } else if (want != Look::UNDERLINE) {
        add_cap(caps_.cvvis);
      } else if (look_ != Look::HIDDEN && look_ != Look::UNKNOWN) {
        add_cap(caps_.cnorm);
      }
    }
    look_ = want;
  }
  if (want != Look::HIDDEN) move_to(row, col);
}

size_t TerminalScreen::present() {
  if (!open_) return 0;
  const uint8_t mode = peek(BIOS_DATA_SEG, BDA_VIDEO_MODE);
  const int bios_cols = peek(BIOS_DATA_SEG, BDA_COLUMNS);
  const int bios_rows = peek(BIOS_DATA_SEG, BDA_ROWS_MINUS_1) + 1;
  const int cols = std::min(bios_cols, term_cols_);
  const int rows = std::min(bios_rows, term_rows_);
  if (mode != mode_) {
    mode_ = mode;
    build_styles();
    valid_ = false;
  }
  if (cols != cols_ || rows != rows_) {
    cols_ = cols;
    rows_ = rows;
    valid_ = false;
    const size_t cells = size_t(rows) * cols;
    want_.resize(cells);
    want_hash_.resize(size_t(rows));
    shown_hash_.resize(size_t(rows));
    out_.reserve(cells * 4 + 256);
  }
  const uint16_t seg = mode == 7 ? MONO_VIDEO_SEG : COLOUR_VIDEO_SEG;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      want_[size_t(r) * cols + c] = peekw(seg, uint16_t((r * bios_cols + c) * 2));

  out_.clear();
  if (!valid_) {
    add_cap(caps_.sgr0);
    style_ = Style{};
    style_known_ = true;
    charset_ = Charset::UNKNOWN;
    add_cap(caps_.clear);
    // clear leaves the cursor at the top left.
    cur_row_ = cur_col_ = caps_.clear.empty() ? -1 : 0;
    shown_.assign(want_.size(), UNKNOWN_CELL);
    valid_ = true;
    // A full repaint writes every cell: the terminal's state is what it is
    // least sure of after a resize or a return from the shell.
    erase_ = false;
  } else {
    erase_ = caps_.bce && mode_ != 7;
    scroll_rows();
  }

  for (int r = 0; r < rows; ++r) paint_row(r);
  show_cursor();

  if (out_.empty()) return 0;
  if (!write_all(fd_, out_.data(), out_.size())) write_failed_ = true;  // the terminal is gone
  return out_.size();
}

}  // namespace pc
