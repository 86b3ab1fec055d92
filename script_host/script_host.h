#pragma once
// The script host: a screen of any size and mode, a queue of keys and mouse
// events, a log of the services called and configurable multitasker
// answers. Used by every screen test, the benchmarks and the fuzzers.
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/host.h"
#include "pc/mouse.h"
#include "pc/registers.h"

namespace pc {

// Thrown when the program waits for a key that the script never gives.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ServiceCall {
  uint8_t n;  // interrupt number
  Regs in;    // registers as passed
};

class ScriptHost : public Host {
 public:
  // Clears the address space, installs itself as the host and sets up a text
  // screen of cols x rows in the given mode (video memory blank in 07h, the
  // cursor at 0,0 with the shape 06h..07h).
  explicit ScriptHost(int cols = 80, int rows = 25, uint8_t mode = 3);
  ~ScriptHost() override;

  // Changes the screen size as a terminal resize does: a resize key (scan
  // RESIZE_SCAN) is queued, and the BIOS geometry becomes cols x rows when
  // the program takes that key, as the terminal host grants a new size;
  // until then the program sees the old size. hold_polls as for push_key.
  void resize(int cols, int rows, int hold_polls = 0);

  // Queues a key by its key code: a code with a character gets the US
  // keyboard's scan code for it; a code without one is (scan, 0); E0h
  // (alpha) is a lone (0, E0h) and an empty key, as a terminal gives it.
  // The key is not seen by the next hold_polls polls (INT 16h AH=01h), so a
  // test can press Esc in the middle of a search.
  void push_key(uint16_t code, int hold_polls = 0);
  void push_raw(uint8_t scan, uint8_t ch, int hold_polls = 0);
  void push_text(const char* text);  // each character as a key
  // Queues a mouse event as a terminal's report gives it: its key
  // (MOUSE_SCAN), whose taking makes it the mouse driver's state.
  void push_mouse(const MouseEvent& event, int hold_polls = 0);
  size_t keys_left() const { return keys_.size(); }

  // Whether the program has the mouse's cursor shown (INT 33h AX=0001h),
  // which a terminal host answers by asking for reports; and how often it
  // has changed.
  bool mouse_reporting = false;
  int mouse_report_changes = 0;
  void mouse_reports(bool on) override {
    if (on != mouse_reporting) ++mouse_report_changes;
    mouse_reporting = on;
  }

  // Multitasker answers.
  bool desqview = false;
  uint16_t shadow_segment = 0x7000;
  uint8_t dos_major = 6;
  bool windows = false;

  // Counters and the service log.
  std::vector<ServiceCall> log;  // while logging is set (from the start)
  long releases = 0;             // time-slice releases of any kind
  long polls = 0;                // INT 16h AH=01h calls
  // Consecutive polls with nothing to give after which a wait counts as hung.
  long max_empty_polls = 2'000'000;

  // The screen as a test reads it (columns and rows from 1).
  int cols() const;
  int rows() const;
  uint8_t char_at(int col, int row) const;
  uint8_t attr_at(int col, int row) const;
  std::string row_text(int row) const;  // cp437 shown as UTF-8
  // Text rows, each followed by a line of its attribute runs
  // ("1-10:70 11-80:17": columns in decimal, the attribute in hex).
  std::string dump() const;

  bool peek_key(BiosKey* key) override;
  BiosKey take_key() override;
  void release_slice(uint8_t service) override;
  bool desqview_present() override { return desqview; }
  uint16_t desqview_shadow_segment(uint16_t seg) override;
  uint8_t dos_major_version() override { return dos_major; }
  bool windows_present() override { return windows; }
  void service_called(uint8_t n, const Regs& in) override;

  // run_program records each command it is given and answers with
  // program_status (and program_error when that is -1); run_hook, when
  // set, runs first, as the program would (it may change files).
  int run_program(const char* const* argv, const char* const* leftovers,
                  std::string* error) override;
  std::vector<std::vector<std::string>> leftovers_given;
  std::vector<std::vector<std::string>> programs_run;
  int program_status = 0;
  std::string program_error;
  void (*run_hook)(const std::vector<std::string>& argv) = nullptr;

 private:
  struct Pending {
    BiosKey key;
    int hold;
    int cols = 0, rows = 0;  // a resize key's size; 0: no size
    MouseEvent mouse{};      // a mouse key's event
  };
  std::deque<Pending> keys_;
  long empty_polls_ = 0;
};

}  // namespace pc
