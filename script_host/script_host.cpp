// The script host: a scripted keyboard, a screen dump and a log of services.
#include "script_host/script_host.h"

#include <cstdio>

#include "pc/cp437.h"
#include "pc/memory.h"
#include "pc/us_keyboard.h"

namespace pc {

namespace {

// The scan code of the key that types ch on a US keyboard; 0 for the
// characters that only Alt and the keypad produce.
uint8_t pc_scan_code(uint8_t ch) {
  switch (ch) {
    case 0x08: return 0x0E;  // Backspace
    case 0x09: return 0x0F;  // Tab
    case 0x0A: return 0x1C;  // Ctrl-Enter
    case 0x0D: return 0x1C;  // Enter
    case 0x1B: return 0x01;  // Esc
    case 0x1C: return 0x2B;  // Ctrl-backslash
    case 0x1D: return 0x1B;  // Ctrl-]
    case 0x1E: return 0x07;  // Ctrl-6
    case 0x1F: return 0x0C;  // Ctrl-minus
    case 0x7F: return 0x0E;  // Ctrl-Backspace
    default: break;
  }
  if (ch >= 0x01 && ch <= 0x1A) return us_scan_code(uint8_t('@' + ch));  // Ctrl-letter
  return us_scan_code(ch);
}

uint16_t hardware_segment() {
  return peek(BIOS_DATA_SEG, BDA_VIDEO_MODE) == 7 ? MONO_VIDEO_SEG : COLOUR_VIDEO_SEG;
}

}  // namespace

ScriptHost::ScriptHost(int cols, int rows, uint8_t mode) {
  clear_memory();
  mouse_reset();
  set_host(this);
  logging = true;
  poke(BIOS_DATA_SEG, BDA_VIDEO_MODE, mode);
  set_bios_geometry(cols, rows);
  const uint16_t seg = hardware_segment();
  for (long i = 0; i < long(cols) * rows; ++i) {
    poke(seg, uint16_t(i * 2), 0x20);
    poke(seg, uint16_t(i * 2 + 1), 0x07);
  }
  poke(BIOS_DATA_SEG, BDA_CURSOR_START, 0x06);
  poke(BIOS_DATA_SEG, BDA_CURSOR_END, 0x07);
}

ScriptHost::~ScriptHost() {
  if (host() == this) set_host(nullptr);
}

void ScriptHost::resize(int cols, int rows, int hold_polls) {
  push_raw(RESIZE_SCAN, 0, hold_polls);
  keys_.back().cols = cols;
  keys_.back().rows = rows;
}

void ScriptHost::push_key(uint16_t code, int hold_polls) {
  if (code == 0x00E0) {
    // The character E0h: alone, the keyboard read would take it for a prefix.
    push_raw(0, 0xE0, hold_polls);
    push_raw(0, 0);
    return;
  }
  if (code & 0xFF00)
    push_raw(uint8_t(code >> 8), 0, hold_polls);
  else
    push_raw(pc_scan_code(uint8_t(code)), uint8_t(code), hold_polls);
}

void ScriptHost::push_raw(uint8_t scan, uint8_t ch, int hold_polls) {
  keys_.push_back(Pending{BiosKey{scan, ch}, hold_polls < 0 ? 0 : hold_polls});
}

void ScriptHost::push_mouse(const MouseEvent& event, int hold_polls) {
  push_raw(MOUSE_SCAN, 0, hold_polls);
  keys_.back().mouse = event;
}

void ScriptHost::push_text(const char* text) {
  for (; *text; ++text) push_key(uint8_t(*text));
}

int ScriptHost::cols() const { return peekw(BIOS_DATA_SEG, BDA_COLUMNS); }
int ScriptHost::rows() const { return peek(BIOS_DATA_SEG, BDA_ROWS_MINUS_1) + 1; }

// The cell as the display shows it: the hardware segment, never a shadow
// buffer, with the same 16-bit offsets the screen library forms.
uint8_t ScriptHost::char_at(int col, int row) const {
  return peek(hardware_segment(), uint16_t(((row - 1) * cols() + (col - 1)) * 2));
}

uint8_t ScriptHost::attr_at(int col, int row) const {
  return peek(hardware_segment(), uint16_t(((row - 1) * cols() + (col - 1)) * 2 + 1));
}

std::string ScriptHost::row_text(int row) const {
  std::string text;
  for (int col = 1; col <= cols(); ++col) append_utf8(text, cp437_to_unicode(char_at(col, row)));
  return text;
}

std::string ScriptHost::dump() const {
  std::string out;
  char buf[64];
  for (int row = 1; row <= rows(); ++row) {
    std::snprintf(buf, sizeof buf, "%3d |", row);
    out += buf;
    out += row_text(row);
    out += "|\n    ";
    int start = 1;
    for (int col = 2; col <= cols() + 1; ++col) {
      if (col <= cols() && attr_at(col, row) == attr_at(start, row)) continue;
      std::snprintf(buf, sizeof buf, " %d-%d:%02X", start, col - 1, attr_at(start, row));
      out += buf;
      start = col;
    }
    out += '\n';
  }
  return out;
}

bool ScriptHost::peek_key(BiosKey* key) {
  ++polls;
  if (keys_.empty()) {
    if (++empty_polls_ > max_empty_polls)
      throw ScriptExhausted(
          "script host: the program waits for a key but the script has none left");
    return false;
  }
  empty_polls_ = 0;
  Pending& head = keys_.front();
  if (head.hold > 0) {
    --head.hold;
    return false;
  }
  *key = head.key;
  return true;
}

// A held key has not arrived yet, but a reading that waits inside the BIOS
// waits for it: it is taken all the same.
BiosKey ScriptHost::take_key() {
  if (keys_.empty())
    throw ScriptExhausted("script host: the program waits for a key but the script has none left");
  empty_polls_ = 0;
  const Pending taken = keys_.front();
  keys_.pop_front();
  if (taken.cols > 0) set_bios_geometry(taken.cols, taken.rows);
  if (taken.key.scan == MOUSE_SCAN && taken.key.ch == 0) mouse_event_taken(taken.mouse);
  return taken.key;
}

void ScriptHost::release_slice(uint8_t /*service*/) { ++releases; }

uint16_t ScriptHost::desqview_shadow_segment(uint16_t /*seg*/) { return shadow_segment; }

void ScriptHost::service_called(uint8_t n, const Regs& in) { log.push_back(ServiceCall{n, in}); }

int ScriptHost::run_program(const char* const* argv, const char* const* leftovers,
                            std::string* error) {
  std::vector<std::string> args;
  for (const char* const* a = argv; *a != nullptr; ++a) args.emplace_back(*a);
  programs_run.push_back(args);
  std::vector<std::string> paths;
  for (const char* const* p = leftovers; p != nullptr && *p != nullptr; ++p) paths.emplace_back(*p);
  leftovers_given.push_back(paths);
  if (run_hook != nullptr) run_hook(args);
  if (program_status == -1) *error = program_error;
  return program_status;
}

}  // namespace pc
