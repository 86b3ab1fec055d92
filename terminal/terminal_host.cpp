// The terminal host: the controlling terminal behind the virtual PC's
// keyboard, screen and idle call.
#include "terminal/terminal_host.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "pc/memory.h"
#include "pc/mouse.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_run.h"
#include "terminal/terminal_screen.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_write.h"

namespace pc {

namespace {

// What the BIOS fields and one 64 KiB video segment can hold.
constexpr int MAX_COLS = 255;
// The BIOS keeps rows - 1 in a byte, but the library adds 1 in 8 bits:
// 256 rows would read back as 0.
constexpr int MAX_ROWS = 255;
constexpr int MAX_CELLS = 32768;

constexpr int64_t MS = 1'000'000;
constexpr int64_t FRAME_NS = 1'000'000'000 / 60;
// A key poll looks at the terminal at most this often.
constexpr int64_t INPUT_CHECK_NS = 1 * MS;
constexpr size_t MAX_QUEUED_KEYS = 64;

int64_t clock_ns(clockid_t id) {
  timespec ts;
  clock_gettime(id, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
// Both come from the vDSO: no system call.
int64_t coarse_now() { return clock_ns(CLOCK_MONOTONIC_COARSE); }
int64_t precise_now() { return clock_ns(CLOCK_MONOTONIC); }

InputCharset locale_charset(bool* utf8) {
  const char* codeset = "ANSI_X3.4-1968";
  locale_t loc = newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (loc != locale_t(0)) codeset = nl_langinfo_l(CODESET, loc);
  InputCharset cs = InputCharset::ASCII;
  if (strcmp(codeset, "UTF-8") == 0) cs = InputCharset::UTF8;
  if (strcmp(codeset, "ISO-8859-1") == 0) cs = InputCharset::LATIN1;
  if (loc != locale_t(0)) freelocale(loc);
  *utf8 = cs == InputCharset::UTF8;
  return cs;
}

int esc_delay_ms() {
  const char* s = getenv("ESCDELAY");
  if (s == nullptr || *s == '\0') return 25;
  char* end = nullptr;
  long v = strtol(s, &end, 10);
  if (*end != '\0' || v < 0) return 25;
  return int(std::min(v, 1000L));  // as ncurses takes it
}

class TerminalHost : public Host {
 public:
  bool open(std::string* error);
  void close();

  bool peek_key(BiosKey* key) override;
  BiosKey take_key() override;
  void release_slice(uint8_t service) override;
  void video_mode_set(uint8_t mode) override;
  void mouse_reports(bool on) override;
  int run_program(const char* const* argv, const char* const* leftovers,
                  std::string* error) override;

 private:
  void wait_for_input();
  void check_terminal();
  void read_terminal(bool readable);
  [[noreturn]] void hang_up();
  void decode(int64_t now);
  void push_key(BiosKey k, const MouseEvent& mouse = MouseEvent{});
  void push_decoded(BiosKey k, MouseEvent* m, int64_t now);
  void handle_events();
  void follow_size(bool announce);
  void set_geometry();
  void grant_size();
  void take_terminal();
  void give_terminal_back();
  void suspend();
  void present(int64_t now, bool force);
  void blank_new_cells();

  int fd_ = -1;
  termios saved_{};
  termios modes_{};
  bool taken_ = false;
  int blank_cells_ = 0;  // video memory cells blanked so far, from the start
  TerminalScreen screen_;
  KeyDecoder decoder_;
  std::deque<BiosKey> keys_;
  std::deque<MouseEvent> mouse_events_;  // one for each mouse key in keys_, in order
  int64_t esc_delay_ns_ = 25 * MS;
  int64_t pending_since_ = 0;  // when the bytes of an unfinished sequence came
  int64_t last_check_ = 0;
  int64_t last_frame_ = 0;
  int term_cols_ = 0, term_rows_ = 0;
  // The size the program has been told of (the BIOS geometry): the
  // terminal's size as of the last resize key the program took.
  int granted_cols_ = 0, granted_rows_ = 0;
  std::string enter_, leave_;
  bool mouse_on_ = false;  // the terminal is asked for mouse reports
  // The last press that may begin a double click: its buttons, cell, time.
  uint16_t press_events_ = 0;
  uint16_t press_col_ = 0, press_row_ = 0;
  int64_t press_at_ = 0;
};

bool TerminalHost::open(std::string* error) {
  const char* term = getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *error = "no terminal: TERM is not set";
    return false;
  }
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    char msg[160];
    snprintf(msg, sizeof msg, "no terminal: cannot open /dev/tty: %s", strerror(errno));
    *error = msg;
    return false;
  }
  bool utf8 = true;
  InputCharset charset = locale_charset(&utf8);
  decoder_ = KeyDecoder(charset);
  std::string why;
  if (!isatty(fd_) || tcgetattr(fd_, &saved_) != 0) {
    *error = "no terminal: /dev/tty is not a terminal";
  } else if (!screen_.open(fd_, term, utf8, &why)) {
    *error = "no terminal: " + why;
  } else {
    enter_ = screen_.enter_sequence();
    leave_ = screen_.leave_sequence();
    screen_.add_key_sequences(decoder_);
    if (install_terminal_signals(fd_, saved_, leave_, &why)) {
      esc_delay_ns_ = esc_delay_ms() * MS;
      modes_ = saved_;
      // Keys one by one, no echo, no flow control, CR as it comes; Ctrl-C
      // and Ctrl-Z stay signals.
      modes_.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
      modes_.c_iflag &= ~tcflag_t(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
      modes_.c_cc[VMIN] = 0;
      modes_.c_cc[VTIME] = 0;

      poke(BIOS_DATA_SEG, BDA_VIDEO_MODE, 3);
      poke(BIOS_DATA_SEG, BDA_CURSOR_COL, 0);
      poke(BIOS_DATA_SEG, BDA_CURSOR_ROW, 0);
      poke(BIOS_DATA_SEG, BDA_CURSOR_START, 0x06);
      poke(BIOS_DATA_SEG, BDA_CURSOR_END, 0x07);
      follow_size(false);  // blanks the cells of the screen (set_geometry)
      take_terminal();
      return true;
    }
    *error = why;
    screen_.close();
  }
  ::close(fd_);
  fd_ = -1;
  return false;
}

void TerminalHost::close() {
  if (fd_ < 0) return;
  if (taken_) {
    // Without an alternate screen the cleared last frame is what stays.
    if (!screen_.has_alternate_screen()) present(precise_now(), true);
    give_terminal_back();
  }
  remove_terminal_signals();
  screen_.close();
  ::close(fd_);
  fd_ = -1;
}

// The handlers count the terminal as taken from the moment the modes have
// changed until after they are back, so that a signal while a write waits
// on a terminal that does not read still gives it back. (Not before the
// change: a process stopped there in the background has nothing to give.)
void TerminalHost::take_terminal() {
  tcsetattr(fd_, TCSADRAIN, &modes_);
  set_terminal_taken(true);
  // Not looked at here: a terminal that has gone away fails the next
  // frame's write as well, and that ends the program (present).
  (void)write_all(fd_, enter_.data(), enter_.size());
  screen_.invalidate();
  taken_ = true;
}

void TerminalHost::give_terminal_back() {
  // A terminal that takes no more has nothing left to be given back; the
  // modes are set back all the same.
  (void)write_all(fd_, leave_.data(), leave_.size());
  tcsetattr(fd_, TCSADRAIN, &saved_);
  set_terminal_taken(false);
  taken_ = false;
}

void TerminalHost::suspend() {
  give_terminal_back();
  stop_process();
  // Back in the foreground: the shell may have changed the modes meanwhile.
  tcgetattr(fd_, &saved_);
  take_terminal();
  follow_size(true);
  present(precise_now(), true);
}

int TerminalHost::run_program(const char* const* argv, const char* const* leftovers,
                              std::string* error) {
  // Until the screen is back: a signal or a terminal that has gone away
  // ends the process on the way, and the leftovers must not outlive it.
  set_leftovers(leftovers);
  give_terminal_back();
  const int status = run_in_foreground(fd_, argv, error);
  // The stops and continues it went through are over; a resize is followed
  // below.
  take_signal_events();
  take_terminal();
  follow_size(true);
  present(precise_now(), true);
  set_leftovers(nullptr);
  return status;
}

// Sets the BIOS geometry from the terminal's size; with announce, a change
// also queues the resize key for the program.
void TerminalHost::follow_size(bool announce) {
  winsize ws{};
  int cols = 0, rows = 0;
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0) cols = ws.ws_col, rows = ws.ws_row;
  if (cols <= 0 || rows <= 0) cols = 80, rows = 24;
  if (cols == term_cols_ && rows == term_rows_) return;
  term_cols_ = cols;
  term_rows_ = rows;
  // Until the program takes the resize key, the terminal shows its screen
  // as it is laid out, cut or padded to the new size.
  screen_.set_size(cols, rows);
  if (announce)
    push_key(BiosKey{RESIZE_SCAN, 0});
  else
    grant_size();
}

// The program learns the terminal's size: from now on it lays itself out
// for it.
void TerminalHost::grant_size() {
  granted_cols_ = term_cols_;
  granted_rows_ = term_rows_;
  set_geometry();
}

// The granted size as far as the BIOS fields and a 64 KiB video segment
// hold it; a larger terminal shows this much at its top left.
void TerminalHost::set_geometry() {
  const int bios_cols = std::min(granted_cols_, MAX_COLS);
  set_bios_geometry(bios_cols, std::min({granted_rows_, MAX_ROWS, MAX_CELLS / bios_cols}));
  blank_new_cells();
}

// Asked for while the program has the mouse's cursor shown; the ways out
// (the leave bytes, the signal handlers' too) stop the reports, the way
// back in after a suspend or a program asks again.
void TerminalHost::mouse_reports(bool on) {
  if (on == mouse_on_) return;
  mouse_on_ = on;
  enter_ = screen_.enter_sequence(on);
  leave_ = screen_.leave_sequence(on);
  // The handlers' bytes stop the reports before any are asked for, and
  // after the last are stopped: a signal between never leaves them on.
  if (on) set_leave_sequence(leave_);
  if (taken_) {
    const std::string request =
        on ? TerminalScreen::mouse_on_sequence() : TerminalScreen::mouse_off_sequence();
    // Not looked at, as the way in: the next frame tells a terminal gone.
    (void)write_all(fd_, request.data(), request.size());
  }
  if (!on) set_leave_sequence(leave_);
}

// A key from the decoder, decoded at now. A mouse press of the same buttons
// on the same cell soon after the last is a double click's second; a third
// starts anew.
void TerminalHost::push_decoded(BiosKey k, MouseEvent* m, int64_t now) {
  constexpr uint16_t PRESSES = MOUSE_LEFT_DOWN | MOUSE_RIGHT_DOWN | MOUSE_MIDDLE_DOWN;
  constexpr int64_t DOUBLE_CLICK_NS = 400 * MS;
  const bool mouse = k.scan == MOUSE_SCAN && k.ch == 0;
  const uint16_t pressed = mouse ? m->events & PRESSES : 0;
  if (pressed != 0) {
    if (press_at_ != 0 && pressed == press_events_ && m->col == press_col_ &&
        m->row == press_row_ && now - press_at_ <= DOUBLE_CLICK_NS) {
      m->events |= MOUSE_DOUBLE;
      press_at_ = 0;
    } else {
      press_events_ = pressed;
      press_col_ = m->col;
      press_row_ = m->row;
      press_at_ = now;
    }
  }
  push_key(k, *m);
}

// The terminal keeps its size whatever mode is set.
void TerminalHost::video_mode_set(uint8_t /*mode*/) { set_geometry(); }

// Video memory starts blank as far as a screen has reached; a larger screen
// blanks its new cells as it comes. (All 64 KiB at start would cost more
// page faults than the whole first frame.)
void TerminalHost::blank_new_cells() {
  const int cells = peek(BIOS_DATA_SEG, BDA_COLUMNS) * (peek(BIOS_DATA_SEG, BDA_ROWS_MINUS_1) + 1);
  for (; blank_cells_ < cells; ++blank_cells_)
    pokew(COLOUR_VIDEO_SEG, uint16_t(blank_cells_ * 2), 0x0720);
}

void TerminalHost::push_key(BiosKey k, const MouseEvent& mouse) {
  if (k.scan == RESIZE_SCAN && k.ch == 0) {
    for (const BiosKey& q : keys_)
      if (q.scan == RESIZE_SCAN && q.ch == 0) return;  // one is enough
    keys_.push_back(k);  // even into a full queue: the layout must follow
    return;
  }
  if (keys_.size() >= MAX_QUEUED_KEYS) return;
  keys_.push_back(k);
  if (k.scan == MOUSE_SCAN && k.ch == 0) mouse_events_.push_back(mouse);
}

// The terminal has gone away (a hang-up that no signal reported: the
// session leader ignores SIGHUP and the other side is closed): the program
// ends with the status of SIGHUP, without waiting on the terminal.
void TerminalHost::hang_up() { restore_and_exit(128 + SIGHUP); }

// Reads what the terminal has sent. With readable (poll said so) a read of
// nothing is the end of the input: with no bytes waiting this mode's read
// gives 0 without waiting, so only poll can tell the two apart.
void TerminalHost::read_terminal(bool readable) {
  uint8_t buf[512];
  for (;;) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
      decoder_.feed(buf, size_t(n));
      pending_since_ = 0;  // the delay runs from the last byte
      if (size_t(n) < sizeof buf) return;
      readable = false;  // a full buffer: more may follow, or nothing
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 && readable) hang_up();
    if (n < 0 && errno != EAGAIN) hang_up();
    return;
  }
}

// A look at the terminal without waiting: new bytes, or its end.
void TerminalHost::check_terminal() {
  pollfd fd = {fd_, POLLIN, 0};
  int r = poll(&fd, 1, 0);
  if (r <= 0) return;
  if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) hang_up();
  if (fd.revents & POLLIN) read_terminal(true);
}

void TerminalHost::decode(int64_t now) {
  BiosKey k;
  MouseEvent m;
  // Bytes beyond a full queue (a paste) wait in the decoder until the
  // program has taken keys, instead of being lost.
  while (keys_.size() < MAX_QUEUED_KEYS && decoder_.next(&k, false, &m)) {
    push_decoded(k, &m, now);
  }
  if (keys_.size() >= MAX_QUEUED_KEYS) return;
  if (!decoder_.pending()) {
    pending_since_ = 0;
    return;
  }
  if (pending_since_ == 0) {
    pending_since_ = now;
  } else if (now - pending_since_ >= esc_delay_ns_) {
    while (keys_.size() < MAX_QUEUED_KEYS && decoder_.next(&k, true, &m)) {
      push_decoded(k, &m, now);
    }
    pending_since_ = 0;
  }
}

void TerminalHost::handle_events() {
  unsigned e = take_signal_events();
  if (e & EVENT_SUSPEND) {
    suspend();
    return;
  }
  if (e & EVENT_CONTINUE) {
    // Continued after a stop that was not ours: put the modes and the
    // screen back.
    take_terminal();
  }
  if (e & (EVENT_RESIZE | EVENT_CONTINUE)) follow_size(true);
}

void TerminalHost::present(int64_t now, bool force) {
  if (!taken_) return;
  if (!force && now - last_frame_ < FRAME_NS) return;
  screen_.present();
  if (screen_.write_failed()) hang_up();
  last_frame_ = now;
}

bool TerminalHost::peek_key(BiosKey* key) {
  if (signal_events_pending()) handle_events();
  const int64_t now = coarse_now();
  if (keys_.empty() && now - last_check_ >= INPUT_CHECK_NS) {
    last_check_ = now;
    check_terminal();
  }
  if (decoder_.pending() || pending_since_ != 0) decode(now);
  // With a key waiting the program is about to act on it (a resize above
  // all): the frame comes once it has.
  if (keys_.empty()) present(now, false);
  if (keys_.empty()) return false;
  *key = keys_.front();
  return true;
}

BiosKey TerminalHost::take_key() {
  while (keys_.empty()) wait_for_input();
  BiosKey k = keys_.front();
  keys_.pop_front();
  // The program lays itself out for the new size as it acts on this key.
  if (k.scan == RESIZE_SCAN && k.ch == 0) grant_size();
  if (k.scan == MOUSE_SCAN && k.ch == 0) {
    mouse_event_taken(mouse_events_.front());
    mouse_events_.pop_front();
  }
  return k;
}

void TerminalHost::release_slice(uint8_t /*service*/) {
  // Whichever multitasker call it is: inside the wait of a key read the
  // program has nothing to do until a key comes, and this is where it
  // sleeps. Anywhere else it is working and only gives the processor away.
  if (!key_wait) {
    sched_yield();
    return;
  }
  if (!keys_.empty()) return;
  wait_for_input();
}

void TerminalHost::wait_for_input() {
  int64_t now = precise_now();
  decode(now);  // keys that waited in the decoder behind a full queue
  if (!keys_.empty()) return;
  present(now, true);
  int timeout = -1;
  if (decoder_.pending()) {
    if (pending_since_ == 0) pending_since_ = now;
    int64_t left = pending_since_ + esc_delay_ns_ - now;
    timeout = left <= 0 ? 0 : int((left + MS - 1) / MS);
  }
  pollfd fds[2] = {{fd_, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
  int r = poll(fds, 2, timeout);
  // A terminal gone away stays readable for ever with nothing to read: the
  // end of the input, however poll reports it, ends the program.
  if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) hang_up();
  if (r > 0 && (fds[0].revents & POLLIN)) {
    last_check_ = coarse_now();
    read_terminal(true);
  }
  if (signal_events_pending()) handle_events();
  decode(precise_now());
}

TerminalHost* the_host = nullptr;

}  // namespace

Host* open_terminal_host(std::string* error) {
  if (the_host != nullptr) return the_host;
  TerminalHost* h = new TerminalHost;
  if (!h->open(error)) {
    delete h;
    return nullptr;
  }
  the_host = h;
  set_host(h);
  static bool at_exit = false;
  if (!at_exit) {
    // An exit from anywhere (memory running out) still gives the terminal back.
    atexit(close_terminal_host);
    at_exit = true;
  }
  return h;
}

void close_terminal_host() {
  if (the_host == nullptr) return;
  TerminalHost* h = the_host;
  the_host = nullptr;
  h->close();
  if (host() == h) set_host(nullptr);
  delete h;
}

}  // namespace pc
