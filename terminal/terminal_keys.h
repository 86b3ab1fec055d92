#pragma once
// Turns the bytes a terminal sends for its keys into the (scan code,
// character) pairs that a PC BIOS with a US keyboard gives for the same keys,
// and its mouse reports (xterm's SGR form and the classic X10 one) into
// mouse events, each delivered as the key MOUSE_SCAN (pc/mouse.h).
// Pure: no terminal is needed, so it is tested on byte strings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/mouse.h"
#include "pc/us_keyboard.h"

namespace pc {

// How bytes from 80h up are read: as UTF-8, as ISO 8859-1, or not at all
// (any other single-byte character set).
enum class InputCharset { UTF8, LATIN1, ASCII };

class KeyDecoder {
 public:
  explicit KeyDecoder(InputCharset charset = InputCharset::UTF8) : charset_(charset) {}

  // A sequence the terminal's description names for a key (it must begin
  // with ESC); it wins over the built-in reading of the same bytes.
  void add_sequence(std::string_view bytes, BiosKey key);

  void feed(const uint8_t* data, size_t n);
  void feed(std::string_view bytes) {
    feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  // Takes the next key from the bytes fed so far. Returns false when none
  // is complete: nothing is left, or what is left may still grow into a
  // longer sequence. With flush, such a beginning is read as it stands (a
  // lone ESC is the Esc key): call it once the ESC delay has passed.
  // A typed alpha is two keys: (0, E0h) and then (0, 0). The keyboard read
  // takes a lone E0h for the prefix of the key after it, and an empty key
  // after it for the character E0h itself.
  // A mouse report is the key (MOUSE_SCAN, 0) with its event in *mouse
  // (when given); its bytes are never keys.
  bool next(BiosKey* key, bool flush = false, MouseEvent* mouse = nullptr);

  // Bytes are waiting that make no key yet (or alpha's second key).
  bool pending() const { return !buf_.empty() || alpha_follows_; }

 private:
  enum class Kind { KEY, SKIP, INCOMPLETE };
  struct Step {
    Kind kind;
    size_t used;
    BiosKey key;
    MouseEvent mouse{};
  };
  Step decode(bool flush) const;
  Step decode_escape(bool flush) const;
  Step decode_csi(bool flush) const;
  Step decode_ss3(bool flush) const;
  Step decode_utf8(bool flush) const;
  Step decode_x10(bool flush) const;
  Step mouse_step(size_t used, int code, int col, int row, bool release) const;
  bool match_table(bool flush, Step* step) const;

  struct Sequence {
    std::string bytes;
    BiosKey key;
  };
  InputCharset charset_;
  std::vector<Sequence> table_;
  std::string buf_;
  bool alpha_follows_ = false;
  uint8_t buttons_held_ = 0;  // as the mouse reports so far left them
};

}  // namespace pc
