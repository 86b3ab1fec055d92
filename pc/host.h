#pragma once
// What stands behind the PC's services: a real terminal or a scripted screen.
// The BIOS data area and video memory live in pc/memory.h; a host writes the
// geometry there and reads video memory when it shows the screen.
#include <cstdint>
#include <string>

#include "pc/registers.h"

namespace pc {

// One key as INT 16h AH=00h delivers it.
struct BiosKey {
  uint8_t scan = 0;  // AH
  uint8_t ch = 0;    // AL
};

class Host {
 public:
  virtual ~Host() = default;

  // INT 16h AH=01h: true if a key is waiting; it is stored in *key and stays
  // in the buffer.
  virtual bool peek_key(BiosKey* key) = 0;
  // INT 16h AH=00h: takes the next key, waiting for one if none is there.
  virtual BiosKey take_key() = 0;

  // The time-slice releases: INT 28h (0x28), INT 2Fh AX=1680h (0x2F),
  // INT 15h AX=1000h (0x15), INT 21h AX=EE01h (0x21), INT 7Ah (0x7A).
  // A release gives the processor away and returns; only while key_wait is
  // set may it sleep until input comes.
  virtual void release_slice(uint8_t service) = 0;

  // Set while the keyboard read polls for a key (scr_read_key's wait): the
  // program has nothing else to do. A loop that polls while it works never
  // has it set, so a release there cannot stop the work.
  bool key_wait = false;

  // Answers of the multitasker tests.
  virtual bool desqview_present() { return false; }
  virtual uint16_t desqview_shadow_segment(uint16_t seg) { return seg; }
  virtual uint8_t dos_major_version() { return 6; }
  virtual bool windows_present() { return false; }

  // INT 33h: the program shows the mouse's cursor (on) or hides it: a host
  // whose terminal must be asked for mouse reports asks while it is shown,
  // and on every way out and every hand-over of the terminal asks no more.
  virtual void mouse_reports(bool /*on*/) {}

  // INT 10h AH=00h has set a mode and written its geometry; a host whose
  // screen has a size of its own may write that size back.
  virtual void video_mode_set(uint8_t /*mode*/) {}

  // Every INT n, with the registers as passed, before it is carried out;
  // called only while logging is set, so that a host which keeps no log
  // costs the search's key poll after every line nothing.
  virtual void service_called(uint8_t /*n*/, const Regs& /*in*/) {}
  bool logging = false;

  // Runs another program in the foreground (argv ends with null; argv[0]
  // a path or a name searched in PATH) with the screen and keyboard given
  // to it, as a suspend gives them away, and takes them again when it has
  // ended; the screen is shown anew. Returns its wait status, or -1 with
  // *error set when it could not be run. A host with nothing to give runs
  // nothing. leftovers (null, or a list that ends with null: a file, then
  // its folder) are removed if this process ends while the program runs,
  // whatever ends it.
  virtual int run_program(const char* const* argv, const char* const* leftovers,
                          std::string* error);
};

// The host in use; int86 calls it. Null until a host is installed. Inline:
// the search asks it for a key after every line it reads.
extern Host* current_host;
inline Host* host() { return current_host; }
inline void set_host(Host* h) { current_host = h; }

// The key code that a host delivers (scan FFh, character 0) when the screen
// size has changed: no key table acts on it.
constexpr uint8_t RESIZE_SCAN = 0xFF;

}  // namespace pc
