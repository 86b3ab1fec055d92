#include "pc/terminal_screen.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/cp437.h"
#include "pc/memory.h"
#include "pc/terminal_glyphs.h"
#include "pc/terminal_keys.h"

// Last: term.h defines a macro for every capability name.
#include <term.h>

namespace pc {

namespace {

constexpr uint32_t UNKNOWN_CELL = 0xFFFFFFFF;

// CGA colour order (blue, green, cyan, red, ...) to the terminal's ANSI order.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string string_cap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return std::string();
  return std::string(s);
}

bool flag_cap(const char* name) { return tigetflag(name) > 0; }

// A parameterised capability with its parameters filled in.
std::string param_cap(const std::string& cap, int a, int b = 0) {
  if (cap.empty()) return std::string();
  char* s = tiparm(cap.c_str(), a, b);
  return s != nullptr ? std::string(s) : std::string();
}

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
  Caps& c = caps_;
  c.cup = string_cap("cup");
  if (c.cup.empty()) {
    char msg[160];
    snprintf(msg, sizeof msg, "terminal type '%.60s' cannot place the cursor", term);
    *error = msg;
    del_curterm(cur_term);
    return false;
  }
  c.sgr0 = string_cap("sgr0");
  c.bold = string_cap("bold");
  c.blink = string_cap("blink");
  c.rev = string_cap("rev");
  c.smul = string_cap("smul");
  c.setaf = string_cap("setaf");
  c.setab = string_cap("setab");
  c.civis = string_cap("civis");
  c.cnorm = string_cap("cnorm");
  c.cvvis = string_cap("cvvis");
  c.ss = string_cap("Ss");
  c.se = string_cap("Se");
  c.smcup = string_cap("smcup");
  c.rmcup = string_cap("rmcup");
  c.smkx = string_cap("smkx");
  c.rmkx = string_cap("rmkx");
  c.csr = string_cap("csr");
  c.ind = string_cap("ind");
  c.ri = string_cap("ri");
  c.indn = string_cap("indn");
  c.rin = string_cap("rin");
  c.il1 = string_cap("il1");
  c.dl1 = string_cap("dl1");
  c.clear = string_cap("clear");
  c.smacs = string_cap("smacs");
  c.rmacs = string_cap("rmacs");
  c.enacs = string_cap("enacs");
  c.colours = c.setaf.empty() ? 0 : std::max(0, tigetnum("colors"));
  c.am = flag_cap("am");
  c.xenl = flag_cap("xenl");
  c.bce = flag_cap("bce");
  if (c.ind.empty()) c.ind.assign(1, '\n');
  std::string acsc = string_cap("acsc");
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    unsigned char from = uint8_t(acsc[i]), to = uint8_t(acsc[i + 1]);
    if (from < 128 && to >= 0x20 && to < 0x7F) c.acs[from] = char(to);
  }
  fd_ = fd;
  utf8_ = utf8;
  open_ = true;
  valid_ = false;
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
      {"kcuu1", 0x48, 0}, {"kcud1", 0x50, 0}, {"kcub1", 0x4B, 0}, {"kcuf1", 0x4D, 0},
      {"khome", 0x47, 0}, {"kend", 0x4F, 0},  {"kpp", 0x49, 0},   {"knp", 0x51, 0},
      {"kich1", 0x52, 0}, {"kdch1", 0x53, 0}, {"kf1", 0x3B, 0},   {"kf2", 0x3C, 0},
      {"kf3", 0x3D, 0},   {"kf4", 0x3E, 0},   {"kf5", 0x3F, 0},   {"kf6", 0x40, 0},
      {"kf7", 0x41, 0},   {"kf8", 0x42, 0},   {"kf9", 0x43, 0},   {"kf10", 0x44, 0},
      {"kf11", 0x85, 0},  {"kf12", 0x86, 0},  {"kent", 0x1C, 0x0D}, {"kcbt", 0x0F, 0},
  };
  if (!open_) return;
  for (const auto& k : keys) {
    std::string s = string_cap(k.cap);
    if (!s.empty()) decoder.add_sequence(s, BiosKey{k.scan, k.ch});
  }
}

void TerminalScreen::set_size(int cols, int rows) {
  term_cols_ = std::max(1, cols);
  term_rows_ = std::max(1, rows);
  valid_ = false;
}

void TerminalScreen::add_cap(const std::string& cap) {
  // Padding ($<5>) is for real serial terminals; nothing here needs it.
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      size_t end = cap.find('>', i);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out_ += cap[i];
  }
}

std::string TerminalScreen::enter_sequence() const {
  TerminalScreen* self = const_cast<TerminalScreen*>(this);
  std::string saved;
  saved.swap(self->out_);
  self->add_cap(caps_.smcup);
  self->add_cap(caps_.enacs);
  self->add_cap(caps_.smkx);
  self->add_cap(caps_.sgr0);
  self->add_cap(caps_.clear);
  std::string result;
  result.swap(self->out_);
  self->out_.swap(saved);
  return result;
}

std::string TerminalScreen::leave_sequence() const {
  TerminalScreen* self = const_cast<TerminalScreen*>(this);
  std::string saved;
  saved.swap(self->out_);
  self->add_cap(caps_.sgr0);
  if (!utf8_) self->add_cap(caps_.rmacs);
  self->add_cap(caps_.se);
  self->add_cap(caps_.cnorm);
  self->add_cap(caps_.rmkx);
  if (caps_.rmcup.empty()) {
    // No alternate screen: leave a clear one rather than the browser's.
    self->add_cap(caps_.clear);
  } else {
    self->add_cap(caps_.rmcup);
  }
  std::string result;
  result.swap(self->out_);
  self->out_.swap(saved);
  return result;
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
  if (caps_.colours >= 8 && !caps_.setab.empty()) {
    if (caps_.colours >= 16) {
      s.fg = ansi_colour[fg & 7] + (fg & 8);
    } else {
      s.fg = ansi_colour[fg & 7];
      s.bold = (fg & 8) != 0;
    }
    s.bg = ansi_colour[bg];
    return s;
  }
  // No colours: light backgrounds as reverse video.
  s.bold = (fg & 8) != 0;
  s.reverse = bg >= 4 || bg == 2 || bg == 3;
  return s;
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
  if (s.fg >= 0 && s.fg != style_.fg) add_cap(param_cap(caps_.setaf, s.fg));
  if (s.bg >= 0 && s.bg != style_.bg) add_cap(param_cap(caps_.setab, s.bg));
  style_ = s;
  style_known_ = true;
}

void TerminalScreen::put_glyph(uint8_t ch, uint8_t attr) {
  set_style(style_for(attr));
  if (mode_ == 7 && (attr & 0x77) == 0) ch = ' ';  // the monochrome "invisible" attribute
  if (utf8_) {
    char32_t cp = cp437_to_unicode(ch);
    // Never a control character, whatever the table says.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) cp = ' ';
    append_utf8(out_, cp);
  } else {
    char letter = acs_letter(ch);
    char drawn = letter != 0 && !caps_.smacs.empty() ? caps_.acs[uint8_t(letter)] : 0;
    if (drawn != 0) {
      if (charset_ != Charset::LINES) add_cap(caps_.smacs);
      charset_ = Charset::LINES;
      out_ += drawn;
    } else {
      if (charset_ != Charset::NORMAL) add_cap(caps_.rmacs);
      charset_ = Charset::NORMAL;
      out_ += ascii_standin(ch);
    }
  }
  ++cur_col_;
  // At the right margin the terminal may or may not have wrapped yet.
  if (cur_col_ >= term_cols_) cur_row_ = cur_col_ = -1;
}

void TerminalScreen::move_to(int row, int col) {
  if (row == cur_row_ && col == cur_col_) return;
  // A few unchanged cells cost less to write again than a cursor move.
  if (row == cur_row_ && cur_col_ >= 0 && col > cur_col_ && col - cur_col_ <= 3 && row < rows_ &&
      col <= cols_) {
    const uint32_t* cells = &shown_[size_t(row) * cols_];
    bool known = true;
    for (int c = cur_col_; c < col; ++c) known = known && cells[c] != UNKNOWN_CELL;
    if (known) {
      for (int c = cur_col_; c < col;) {
        put_glyph(uint8_t(cells[c]), uint8_t(cells[c] >> 8));
        c = cur_col_;
        if (c < 0) break;
      }
      if (cur_row_ == row && cur_col_ == col) return;
    }
  }
  add_cap(param_cap(caps_.cup, row, col));
  cur_row_ = row;
  cur_col_ = col;
}

bool TerminalScreen::row_equal(const std::vector<uint16_t>& want, int want_row,
                               int shown_row) const {
  const uint16_t* w = &want[size_t(want_row) * cols_];
  const uint32_t* s = &shown_[size_t(shown_row) * cols_];
  for (int c = 0; c < cols_; ++c)
    if (s[c] != w[c]) return false;
  return true;
}

// Finds a band of rows that the new frame shows shifted up or down from
// the last one (the viewer scrolled by a line) and lets the terminal move
// them, so that only the rows that came in are written.
bool TerminalScreen::scroll_rows(const std::vector<uint16_t>& want) {
  if (rows_ < 4 || (caps_.csr.empty() && (caps_.il1.empty() || caps_.dl1.empty()))) return false;
  std::vector<uint64_t> hw(rows_), hs(rows_);
  for (int r = 0; r < rows_; ++r) {
    hw[r] = row_hash(&want[size_t(r) * cols_], cols_);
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
      int start = -1, saved = 0;
      for (int r = 0; r <= rows_; ++r) {
        int src = r + shift;
        bool same = r < rows_ && src >= 0 && src < rows_ && hw[r] == hs[src] &&
                    row_equal(want, r, src);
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
  if (best_shift > 0)
    do_scroll(best_top, best_bottom + best_shift, best_shift, want);
  else
    do_scroll(best_top + best_shift, best_bottom, best_shift, want);
  return true;
}

void TerminalScreen::do_scroll(int top, int bottom, int shift, const std::vector<uint16_t>& want) {
  const int n = shift > 0 ? shift : -shift;
  const int in_top = shift > 0 ? bottom - n + 1 : top;  // rows that come in blank
  // With background colour erase the new rows come in coloured like the
  // blanks the frame wants there; otherwise in the default colours.
  int fill = -1;
  if (caps_.bce && cols_ == term_cols_ && mode_ != 7) {
    int count[256] = {};
    for (int r = in_top; r < in_top + n; ++r)
      for (int c = 0; c < cols_; ++c) {
        uint16_t cell = want[size_t(r) * cols_ + c];
        if ((cell & 0xFF) == ' ') ++count[cell >> 8];
      }
    int best = 0;
    for (int a = 0; a < 256; ++a)
      if (count[a] > best) best = count[a], fill = a;
    if (fill >= 0 && (fill & 0x80)) fill = -1;  // a blinking blank is not a plain one
  }
  if (fill >= 0)
    set_style(style_for(uint8_t(fill)));
  else
    set_style(Style{});

  if (!caps_.csr.empty()) {
    add_cap(param_cap(caps_.csr, top, bottom));
    if (shift > 0) {
      add_cap(param_cap(caps_.cup, bottom, 0));
      if (n > 1 && !caps_.indn.empty())
        add_cap(param_cap(caps_.indn, n));
      else
        for (int i = 0; i < n; ++i) add_cap(caps_.ind);
    } else {
      add_cap(param_cap(caps_.cup, top, 0));
      if (n > 1 && !caps_.rin.empty())
        add_cap(param_cap(caps_.rin, n));
      else
        for (int i = 0; i < n; ++i) add_cap(caps_.ri);
    }
    add_cap(param_cap(caps_.csr, 0, term_rows_ - 1));
  } else {
    // Deleting lines above and inserting as many below leaves the rows
    // outside the region where they were.
    int del_at = shift > 0 ? top : bottom - n + 1;
    int ins_at = shift > 0 ? bottom - n + 1 : top;
    add_cap(param_cap(caps_.cup, del_at, 0));
    for (int i = 0; i < n; ++i) add_cap(caps_.dl1);
    add_cap(param_cap(caps_.cup, ins_at, 0));
    for (int i = 0; i < n; ++i) add_cap(caps_.il1);
  }
  cur_row_ = cur_col_ = -1;

  const size_t w = size_t(cols_);
  if (shift > 0) {
    for (int r = top; r + n <= bottom; ++r)
      std::copy_n(&shown_[(r + n) * w], w, &shown_[r * w]);
  } else {
    for (int r = bottom; r - n >= top; --r)
      std::copy_n(&shown_[(r - n) * w], w, &shown_[r * w]);
  }
  uint32_t blank = fill >= 0 ? uint32_t(' ' | fill << 8) : UNKNOWN_CELL;
  std::fill(&shown_[in_top * w], &shown_[(in_top + n) * w], blank);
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
    want = covered >= height - 1 ? Look::BLOCK : covered >= height / 2 - 1 ? Look::BAR : Look::UNDERLINE;
  }
  if (want != look_) {
    if (want == Look::HIDDEN) {
      add_cap(caps_.civis);
    } else {
      if (look_ == Look::HIDDEN || look_ == Look::UNKNOWN) add_cap(caps_.cnorm);
      if (!caps_.ss.empty()) {
        add_cap(param_cap(caps_.ss, want == Look::BLOCK ? 2 : want == Look::BAR ? 6 : 4));
      } else if (want != Look::UNDERLINE) {
        add_cap(caps_.cvvis);
      } else if (look_ != Look::HIDDEN && look_ != Look::UNKNOWN) {
        add_cap(caps_.cnorm);
      }
    }
    look_ = want;
  }
  if (want != Look::HIDDEN && (row != cur_row_ || col != cur_col_)) {
    add_cap(param_cap(caps_.cup, row, col));
    cur_row_ = row;
    cur_col_ = col;
  }
}

size_t TerminalScreen::present() {
  if (!open_) return 0;
  const uint8_t mode = peek(BIOS_DATA_SEG, BDA_VIDEO_MODE);
  const int bios_cols = peek(BIOS_DATA_SEG, BDA_COLUMNS);
  const int bios_rows = peek(BIOS_DATA_SEG, BDA_ROWS_MINUS_1) + 1;
  const int cols = std::min(bios_cols, term_cols_);
  const int rows = std::min(bios_rows, term_rows_);
  if (cols != cols_ || rows != rows_ || mode != mode_) {
    cols_ = cols;
    rows_ = rows;
    mode_ = mode;
    valid_ = false;
  }
  const uint16_t seg = mode == 7 ? MONO_VIDEO_SEG : COLOUR_VIDEO_SEG;
  std::vector<uint16_t> want(size_t(rows) * cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      want[size_t(r) * cols + c] = peekw(seg, uint16_t((r * bios_cols + c) * 2));

  out_.clear();
  if (!valid_) {
    add_cap(caps_.sgr0);
    style_ = Style{};
    style_known_ = true;
    charset_ = Charset::UNKNOWN;
    add_cap(caps_.clear);
    cur_row_ = cur_col_ = -1;
    shown_.assign(want.size(), UNKNOWN_CELL);
    valid_ = true;
  } else {
    scroll_rows(want);
  }

  const bool skip_corner = caps_.am && !caps_.xenl;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const size_t i = size_t(r) * cols + c;
      if (shown_[i] == want[i]) continue;
      if (skip_corner && r == term_rows_ - 1 && c == term_cols_ - 1) continue;
      move_to(r, c);
      put_glyph(uint8_t(want[i]), uint8_t(want[i] >> 8));
      shown_[i] = want[i];
    }
  }
  show_cursor();

  if (out_.empty()) return 0;
  const char* p = out_.data();
  size_t left = out_.size();
  while (left > 0) {
    ssize_t n = write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      write_failed_ = true;  // the terminal is gone
      break;
    }
    p += n;
    left -= size_t(n);
  }
  return out_.size();
}

}  // namespace pc
