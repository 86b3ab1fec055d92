// Decoding terminal key sequences and characters into BIOS keys.
#include "terminal/terminal_keys.h"

#include <algorithm>
#include <cstring>

#include "pc/cp437.h"

namespace pc {

namespace {

constexpr uint8_t ESC = 0x1B;

// A sequence longer than this is not a key: it is dropped.
constexpr size_t MAX_SEQUENCE = 32;

// The keys without a character, with their scan codes plain, with Shift,
// with Ctrl and with Alt.
enum Named {
  K_UP,
  K_DOWN,
  K_LEFT,
  K_RIGHT,
  K_HOME,
  K_END,
  K_PGUP,
  K_PGDN,
  K_INS,
  K_DEL,
  K_F1,
  K_F2,
  K_F3,
  K_F4,
  K_F5,
  K_F6,
  K_F7,
  K_F8,
  K_F9,
  K_F10,
  K_F11,
  K_F12,
  K_NONE
};

struct NamedScans {
  uint8_t plain, shift, ctrl, alt;
};

constexpr NamedScans named_scans[K_NONE] = {
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B},
    {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3}, {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69},
    {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C},
    {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F},
    {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B},
    {0x86, 0x88, 0x8A, 0x8C},
};

// Modifier bits as terminals number them (the parameter is 1 + bits).
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_META = 8;

BiosKey named_key(Named k, int mods) {
  const NamedScans& s = named_scans[k];
  if (mods & MOD_CTRL) return {s.ctrl, 0};
  if (mods & (MOD_ALT | MOD_META)) return {s.alt, 0};
  if (mods & MOD_SHIFT) return {s.shift, 0};
  return {s.plain, 0};
}

// A byte below 80h typed on its own.
BiosKey char_key(uint8_t c) {
  switch (c) {
    case 0x08:
    case 0x7F: return {0x0E, 0x08};  // Backspace, whichever byte it sends
    case 0x09: return {0x0F, 0x09};
    case 0x0D: return {0x1C, 0x0D};
    case 0x1B: return {0x01, 0x1B};
    case 0x00: return {0x03, 0x00};  // Ctrl-2 / Ctrl-Space
    case 0x1C: return {0x2B, 0x1C};
    case 0x1D: return {0x1B, 0x1D};
    case 0x1E: return {0x07, 0x1E};
    case 0x1F: return {0x0C, 0x1F};
    default: break;
  }
  if (c < 0x20) return {us_scan_code(uint8_t('@' + c)), c};  // Ctrl+letter
  return {us_scan_code(c), c};
}

// The key that Alt gives together with a byte below 80h; false for none.
bool alt_key(uint8_t c, BiosKey* key) {
  switch (c) {
    case 0x08:
    case 0x7F: *key = {0x0E, 0}; return true;
    case 0x09: *key = {0xA5, 0}; return true;
    case 0x0D: *key = {0x1C, 0}; return true;
    case ' ': *key = {0x39, ' '}; return true;
    default: break;
  }
  if (c >= 1 && c <= 26) {
    *key = {us_scan_code(uint8_t('@' + c)), 0};
    return true;
  }
  uint8_t scan = us_scan_code(c);
  if (scan == 0) return false;
  if (scan >= 0x02 && scan <= 0x0D) {
    *key = {uint8_t(scan + 0x76), 0};  // the digit row: Alt-1 is 7800h
    return true;
  }
  *key = {scan, 0};
  return true;
}

// A Ctrl-modified character reported by code (CSI u and modifyOtherKeys).
bool modified_char_key(uint32_t code, int mods, BiosKey* key) {
  if (code >= 0x80) return false;
  uint8_t c = uint8_t(code);
  if ((mods & MOD_CTRL) && c >= 0x40 && c < 0x80) c = uint8_t(c & 0x1F);
  if (mods & (MOD_ALT | MOD_META)) return alt_key(c, key);
  if ((mods & MOD_SHIFT) && c == 0x09) {
    *key = {0x0F, 0};
    return true;
  }
  *key = char_key(c);
  return true;
}

Named tilde_key(int code) {
  switch (code) {
    case 1:
    case 7: return K_HOME;
    case 2: return K_INS;
    case 3: return K_DEL;
    case 4:
    case 8: return K_END;
    case 5: return K_PGUP;
    case 6: return K_PGDN;
    case 11: return K_F1;
    case 12: return K_F2;
    case 13: return K_F3;
    case 14: return K_F4;
    case 15: return K_F5;
    case 17: return K_F6;
    case 18: return K_F7;
    case 19: return K_F8;
    case 20: return K_F9;
    case 21: return K_F10;
    case 23: return K_F11;
    case 24: return K_F12;
    default: return K_NONE;
  }
}

// Final letters shared by CSI and SS3: the cursor block and F1 to F4.
Named letter_key(uint8_t f) {
  switch (f) {
    case 'A': return K_UP;
    case 'B': return K_DOWN;
    case 'C': return K_RIGHT;
    case 'D': return K_LEFT;
    case 'H': return K_HOME;
    case 'F': return K_END;
    case 'P': return K_F1;
    case 'Q': return K_F2;
    case 'R': return K_F3;
    case 'S': return K_F4;
    default: return K_NONE;
  }
}

// The keypad in application mode (SS3 j to y, M and X).
bool keypad_key(uint8_t f, BiosKey* key) {
  static const uint8_t digit_scans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                          0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (f >= 'p' && f <= 'y') {
    *key = {digit_scans[f - 'p'], uint8_t('0' + f - 'p')};
    return true;
  }
  switch (f) {
    case 'M': *key = {0x1C, 0x0D}; return true;
    case 'j': *key = {0x37, '*'}; return true;
    case 'k': *key = {0x4E, '+'}; return true;
    case 'l': *key = {0x33, ','}; return true;
    case 'm': *key = {0x4A, '-'}; return true;
    case 'n': *key = {0x53, '.'}; return true;
    case 'o': *key = {0x35, '/'}; return true;
    case 'X': *key = {0x0D, '='}; return true;
    default: return false;
  }
}

bool is_param(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool is_intermediate(uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool is_final(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Numeric parameters of "1;5" or "27;2;13"; a missing one is 0.
int parse_params(std::string_view s, int* out, int max) {
  int count = 0;
  int value = 0;
  bool any = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      if (value < 100000) value = value * 10 + (c - '0');
      any = true;
    } else if (c == ';' || c == ':') {
      if (count < max) out[count] = value;
      ++count;
      value = 0;
      any = true;
    } else {
      return -1;  // private markers (<, =, >, ?) are not keys
    }
  }
  if (any) {
    if (count < max) out[count] = value;
    ++count;
  }
  return count;
}

}  // namespace

void KeyDecoder::add_sequence(std::string_view bytes, BiosKey key) {
  if (bytes.size() < 2 || uint8_t(bytes[0]) != ESC || bytes.size() > MAX_SEQUENCE) return;
  for (Sequence& s : table_) {
    if (s.bytes == bytes) {
      s.key = key;
      return;
    }
  }
  table_.push_back({std::string(bytes), key});
}

void KeyDecoder::feed(const uint8_t* data, size_t n) {
  buf_.append(reinterpret_cast<const char*>(data), n);
}

bool KeyDecoder::next(BiosKey* key, bool flush, MouseEvent* mouse) {
  if (alpha_follows_) {
    alpha_follows_ = false;
    *key = BiosKey{0, 0};
    return true;
  }
  while (!buf_.empty()) {
    Step s = decode(flush);
    if (s.kind == Kind::INCOMPLETE) return false;
    buf_.erase(0, s.used);
    if (s.kind == Kind::KEY) {
      *key = s.key;
      if (s.key.scan == MOUSE_SCAN) {
        buttons_held_ = s.mouse.buttons;
        if (mouse != nullptr) *mouse = s.mouse;
      }
      alpha_follows_ = s.key.scan == 0 && s.key.ch == 0xE0;
      return true;
    }
  }
  return false;
}

bool KeyDecoder::match_table(bool flush, Step* step) const {
  size_t best = 0;
  bool longer_possible = false;
  for (const Sequence& s : table_) {
    if (buf_.size() >= s.bytes.size()) {
      if (buf_.compare(0, s.bytes.size(), s.bytes) == 0 && s.bytes.size() > best) {
        best = s.bytes.size();
        *step = {Kind::KEY, best, s.key};
      }
    } else if (s.bytes.compare(0, buf_.size(), buf_) == 0) {
      longer_possible = true;
    }
  }
  if (longer_possible && !flush) {
    *step = {Kind::INCOMPLETE, 0, {}};
    return true;
  }
  return best > 0;
}

KeyDecoder::Step KeyDecoder::decode(bool flush) const {
  uint8_t b = uint8_t(buf_[0]);
  if (b == ESC) return decode_escape(flush);
  if (b < 0x80) return {Kind::KEY, 1, char_key(b)};
  return decode_utf8(flush);
}

KeyDecoder::Step KeyDecoder::decode_escape(bool flush) const {
  Step from_table;
  bool table_hit = match_table(flush, &from_table);
  // A built-in reading may still be incomplete where the table is sure.
  if (table_hit && from_table.kind == Kind::KEY) return from_table;
  if (buf_.size() == 1) {
    if (flush) return {Kind::KEY, 1, char_key(ESC)};
    return {Kind::INCOMPLETE, 0, {}};
  }
  uint8_t b1 = uint8_t(buf_[1]);
  Step s;
  if (b1 == '[') {
    s = decode_csi(flush);
  } else if (b1 == 'O') {
    s = decode_ss3(flush);
  } else if (b1 == ESC || b1 >= 0x80) {
    // Esc pressed twice, or Esc before a non-ASCII character: Esc alone.
    s = {Kind::KEY, 1, char_key(ESC)};
  } else {
    BiosKey k;
    if (alt_key(b1, &k)) return {Kind::KEY, 2, k};
    s = {Kind::KEY, 1, char_key(ESC)};
  }
  if (table_hit && s.kind != Kind::INCOMPLETE) return from_table;
  return s;
}

KeyDecoder::Step KeyDecoder::decode_csi(bool flush) const {
  const size_t n = buf_.size();
  // "ESC [" alone after the delay: Alt-[.
  if (n == 2) {
    if (!flush) return {Kind::INCOMPLETE, 0, {}};
    BiosKey k;
    alt_key('[', &k);
    return {Kind::KEY, 2, k};
  }
  if (uint8_t(buf_[2]) == 'M') return decode_x10(flush);
  // The Linux console's F1 to F5: ESC [ [ A to E.
  if (uint8_t(buf_[2]) == '[') {
    if (n < 4) return flush ? Step{Kind::SKIP, n, {}} : Step{Kind::INCOMPLETE, 0, {}};
    uint8_t f = uint8_t(buf_[3]);
    if (f >= 'A' && f <= 'E') return {Kind::KEY, 4, named_key(Named(K_F1 + (f - 'A')), 0)};
    return {Kind::SKIP, 4, {}};
  }
  size_t i = 2;
  while (i < n && is_param(uint8_t(buf_[i]))) ++i;
  size_t params_end = i;
  // rxvt ends its Shift keys with '$', which is an intermediate byte
  // elsewhere.
  while (i < n && is_intermediate(uint8_t(buf_[i])) && buf_[i] != '$') ++i;
  if (i >= n) {
    if (flush || n > MAX_SEQUENCE) return {Kind::SKIP, n, {}};
    return {Kind::INCOMPLETE, 0, {}};
  }
  uint8_t f = uint8_t(buf_[i]);
  if (!is_final(f) && f != '$') return {Kind::SKIP, i, {}};  // broken off: read on from here
  const size_t used = i + 1;
  if (params_end != i) return {Kind::SKIP, used, {}};

  int p[4] = {0, 0, 0, 0};
  // xterm's SGR mouse report: CSI < button ; column ; row, M pressed or
  // moved, m released.
  if (buf_[2] == '<' && (f == 'M' || f == 'm')) {
    const int count = parse_params(std::string_view(buf_).substr(3, params_end - 3), p, 4);
    if (count != 3) return {Kind::SKIP, used, {}};
    return mouse_step(used, p[0], p[1], p[2], f == 'm');
  }
  int count = parse_params(std::string_view(buf_).substr(2, params_end - 2), p, 4);
  if (count < 0) return {Kind::SKIP, used, {}};
  int mods = count >= 2 && p[1] > 0 ? p[1] - 1 : 0;

  Named k = K_NONE;
  switch (f) {
    case '~':
    case '^':
    case '$':
    case '@': {
      if (f == '~' && p[0] == 27 && count >= 3) {
        // xterm's modifyOtherKeys: CSI 27 ; mods ; code ~
        BiosKey key;
        if (modified_char_key(uint32_t(p[2]), p[1] > 0 ? p[1] - 1 : 0, &key))
          return {Kind::KEY, used, key};
        return {Kind::SKIP, used, {}};
      }
      k = tilde_key(p[0]);
      // rxvt marks Ctrl with ^, Shift with $ and both with @.
      if (f == '^') mods |= MOD_CTRL;
      if (f == '$') mods |= MOD_SHIFT;
      if (f == '@') mods |= MOD_CTRL | MOD_SHIFT;
      break;
    }
    case 'Z': return {Kind::KEY, used, BiosKey{0x0F, 0}};  // Shift-Tab
    case 'u': {
      BiosKey key;
      if (count >= 1 && modified_char_key(uint32_t(p[0]), mods, &key))
        return {Kind::KEY, used, key};
      return {Kind::SKIP, used, {}};
    }
    default: k = letter_key(f); break;
  }
  if (k == K_NONE) return {Kind::SKIP, used, {}};
  return {Kind::KEY, used, named_key(k, mods)};
}

// The classic report: CSI M and three bytes, each its value plus 32
// (the column and row from 1).
KeyDecoder::Step KeyDecoder::decode_x10(bool flush) const {
  constexpr size_t REPORT = 6;
  if (buf_.size() < REPORT) {
    // Cut off: dropped whole after the delay, never read as keys.
    if (flush) return {Kind::SKIP, buf_.size(), {}};
    return {Kind::INCOMPLETE, 0, {}};
  }
  const int code = uint8_t(buf_[3]) - 32, col = uint8_t(buf_[4]) - 32, row = uint8_t(buf_[5]) - 32;
  if (code < 0) return {Kind::SKIP, REPORT, {}};
  return mouse_step(REPORT, code, col, row, (code & 0x43) == 3);
}

// The event of a report: the button code as xterm numbers it (0 left,
// 1 middle, 2 right, 3 none; 4, 8 and 16 Shift, Meta and Ctrl; 32 a move;
// 64 the wheel, 128 the extra buttons) at a column and row from 1. A place
// off the screen's top or left edge, the sideways wheel and the extra
// buttons are no event.
KeyDecoder::Step KeyDecoder::mouse_step(size_t used, int code, int col, int row,
                                        bool release) const {
  if (col < 1 || row < 1 || (code & 0x80) != 0) return {Kind::SKIP, used, {}};
  static const uint8_t button_bits[3] = {MOUSE_LEFT, MOUSE_MIDDLE, MOUSE_RIGHT};
  static const uint16_t down_bits[3] = {MOUSE_LEFT_DOWN, MOUSE_MIDDLE_DOWN, MOUSE_RIGHT_DOWN};
  static const uint16_t up_bits[3] = {MOUSE_LEFT_UP, MOUSE_MIDDLE_UP, MOUSE_RIGHT_UP};
  MouseEvent e;
  e.col = uint16_t(std::min(col - 1, int(MOUSE_MAX_CELL)));
  e.row = uint16_t(std::min(row - 1, int(MOUSE_MAX_CELL)));
  e.buttons = buttons_held_;
  const int button = code & 3;
  if (code & 0x40) {
    if (button > 1 || release) return {Kind::SKIP, used, {}};
    e.events = MOUSE_WHEEL;
    e.wheel = button == 0 ? -1 : 1;
  } else if (code & 0x20) {
    e.events = MOUSE_MOVED;
    // A move reports the button held, if any.
    if (button < 3) e.buttons = uint8_t(e.buttons | button_bits[button]);
  } else if (release) {
    // The X10 form does not say which button went up: all of them did.
    for (int b = 0; b < 3; ++b) {
      const bool up = button < 3 ? b == button : (buttons_held_ & button_bits[b]) != 0;
      if (up) e.events = uint16_t(e.events | up_bits[b]);
    }
    e.buttons = button < 3 ? uint8_t(e.buttons & ~button_bits[button]) : 0;
  } else {
    if (button == 3) return {Kind::SKIP, used, {}};
    e.events = down_bits[button];
    e.buttons = uint8_t(e.buttons | button_bits[button]);
  }
  Step s{Kind::KEY, used, BiosKey{MOUSE_SCAN, 0}};
  s.mouse = e;
  return s;
}

KeyDecoder::Step KeyDecoder::decode_ss3(bool flush) const {
  const size_t n = buf_.size();
  size_t i = 2;
  while (i < n && buf_[i] >= '0' && buf_[i] <= '9') ++i;
  if (i >= n) {
    if (!flush) return {Kind::INCOMPLETE, 0, {}};
    if (n == 2) {
      BiosKey k;
      alt_key('O', &k);
      return {Kind::KEY, 2, k};
    }
    return {Kind::SKIP, n, {}};
  }
  uint8_t f = uint8_t(buf_[i]);
  if (!is_final(f)) return {Kind::SKIP, i, {}};
  int mods = 0;
  if (i > 2) {
    int m = 0;
    for (size_t j = 2; j < i && m < 1000; ++j) m = m * 10 + (buf_[j] - '0');
    mods = m > 0 ? m - 1 : 0;
  }
  BiosKey key;
  Named k = letter_key(f);
  if (k != K_NONE) return {Kind::KEY, i + 1, named_key(k, mods)};
  if (keypad_key(f, &key)) return {Kind::KEY, i + 1, key};
  return {Kind::SKIP, i + 1, {}};
}

KeyDecoder::Step KeyDecoder::decode_utf8(bool flush) const {
  const uint8_t b = uint8_t(buf_[0]);
  char32_t cp = 0;
  size_t len = 1;
  if (charset_ == InputCharset::LATIN1) {
    cp = b;
  } else if (charset_ == InputCharset::ASCII) {
    return {Kind::SKIP, 1, {}};
  } else {
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07, min = 0x10000;
    } else {
      return {Kind::SKIP, 1, {}};
    }
    for (size_t i = 1; i < len; ++i) {
      if (i >= buf_.size()) return flush ? Step{Kind::SKIP, i, {}} : Step{Kind::INCOMPLETE, 0, {}};
      uint8_t c = uint8_t(buf_[i]);
      if ((c & 0xC0) != 0x80) return {Kind::SKIP, i, {}};
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {Kind::SKIP, len, {}};
  }
  int byte = unicode_to_cp437(cp);
  if (byte < 0) return {Kind::SKIP, len, {}};
  if (byte < 0x80) {
    // A look-alike of an ASCII character types that character; the glyphs
    // of the control bytes (a typed smiley) give the byte without a key.
    if (byte >= 0x20 && byte < 0x7F) return {Kind::KEY, len, char_key(uint8_t(byte))};
    return {Kind::KEY, len, BiosKey{0, uint8_t(byte)}};
  }
  // A character that no key of the US keyboard types comes as Alt and the
  // keypad give it: scan code 0. E0h (alpha) is then followed by an empty
  // key (see next()).
  return {Kind::KEY, len, BiosKey{0, uint8_t(byte)}};
}

}  // namespace pc
