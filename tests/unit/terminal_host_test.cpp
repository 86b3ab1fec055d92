// The terminal host on a pseudo-terminal: when it sleeps and when it must not.
#include "terminal/terminal_host.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "screen/screen.h"

namespace {

double now_s() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A child process in a new session whose controlling terminal is the slave
// of a fresh pseudo-terminal; it opens the terminal host and runs body,
// whose result is its exit status. The parent keeps the master and reads
// what the host writes, so that no frame blocks on a full terminal.
class PtyChild {
 public:
  explicit PtyChild(int (*body)()) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    std::string slave = ptsname(master_);
    pid_ = fork();
    if (pid_ != 0) return;
    ::close(master_);
    setsid();
    int fd = open(slave.c_str(), O_RDWR);  // the first terminal a leader opens is its own
    if (fd < 0) _exit(90);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::string error;
    if (pc::open_terminal_host(&error) == nullptr) _exit(91);
    scr_save_state();
    const int status = body();
    pc::close_terminal_host();
    _exit(status);
  }
  ~PtyChild() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return pid_ > 0; }

  // Reads the terminal's output for up to seconds or until the child ends;
  // its exit status, or -1 if it is still running.
  int run_for(double seconds) {
    const double end = now_s() + seconds;
    while (!exited_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      const double left = end - now_s();
      if (left <= 0) break;
      pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, left < 0.02 ? int(left * 1000) + 1 : 20) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        output_.append(buf, size_t(n));
      }
    }
    return exited_ ? status_ : -1;
  }

  // Reads the terminal's output until it holds text (true) or seconds have
  // passed, or the child has ended.
  bool wait_output(const std::string& text, double seconds) {
    const double end = now_s() + seconds;
    while (output_.find(text) == std::string::npos && now_s() < end)
      if (run_for(0.02) != -1) break;
    return output_.find(text) != std::string::npos;
  }
  // Everything read from the terminal so far, and what waits there now.
  const std::string& output() {
    pollfd p = {master_, POLLIN, 0};
    char buf[4096];
    ssize_t n = 0;
    while (poll(&p, 1, 50) > 0 && (p.revents & POLLIN) && (n = read(master_, buf, sizeof buf)) > 0)
      output_.append(buf, size_t(n));
    return output_;
  }

  // Sends sig and waits for the child's end; its status as run_for gives it.
  int kill_and_wait(int sig) {
    kill(pid_, sig);
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The terminal's modes as the child has left them.
  termios modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

  // Whether the child sleeps giving the terminal back, without the parent
  // reading anything: in write(), or in the ioctl of a mode change that
  // waits for the output to drain (which of the two depends on how much
  // room the filling left), by its system call where /proc shows it
  // (x86-64), else by a sleep that lasts (the child sleeps nowhere else).
  bool blocked_in_write(double seconds) const {
    const double end = now_s() + seconds;
    double asleep_since = -1;
    while (now_s() < end) {
      char path[64];
      snprintf(path, sizeof path, "/proc/%d/syscall", int(pid_));
      FILE* f = fopen(path, "r");
      int number = -1;  // none when unreadable or "running"
      if (f != nullptr) {
        if (fscanf(f, "%d", &number) != 1) number = -1;
        fclose(f);
      }
#if defined(__x86_64__)
      const bool shown = number >= 0;
#else
      const bool shown = false;
#endif
      if (shown) {
        if (number == 1 || number == 16) return true;  // write, ioctl
      } else if (state() != 'S') {
        asleep_since = -1;
      } else if (asleep_since < 0) {
        asleep_since = now_s();
      } else if (now_s() - asleep_since > 0.3) {
        return true;
      }
      timespec pause = {0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
    return false;
  }

  void type(const char* bytes) {
    ssize_t n = write(master_, bytes, strlen(bytes));
    (void)n;
  }

  // The scheduler's state of the child: 'S' while it sleeps, 'R' while it runs.
  char state() const {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", int(pid_));
    FILE* f = fopen(path, "r");
    if (f == nullptr) return '?';
    char buf[512] = {};
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    const char* close_paren = strrchr(buf, ')');
    return close_paren != nullptr && close_paren[1] == ' ' ? close_paren[2] : '?';
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  bool exited_ = false;
  int status_ = -1;
};

// Thousands of polls with the multitasker kind left on (the search sets
// MT_OFF; a loop that forgets it) give the time slice away hundreds of
// times: none of them may wait for a key that never comes.
int work_with_the_kind_on() {
  scr_mt_kind = MT_DOS;
  volatile long work = 0;
  for (int line = 0; line < 5000; ++line) {
    for (int i = 0; i < 100; ++i) work = work + i;
    if (scr_key_ready()) return 3;
  }
  return 0;
}

int read_one_key() {
  scr_mt_kind = MT_DOS;
  return scr_read_key() == 'x' ? 0 : 4;
}

// A mouse report from the terminal, in either form, is one KEY_MOUSE with
// its event, and the key after it comes as typed.
int read_mouse_reports() {
  scr_mt_kind = MT_DOS;
  ScrMouse m{};
  if (scr_read_key() != KEY_MOUSE) return 6;
  scr_read_mouse(&m);
  if (m.events != MOUSE_EVENT_LEFT_DOWN || m.buttons != MOUSE_BUTTON_LEFT || m.col != 10 ||
      m.row != 5)
    return 7;
  if (scr_read_key() != KEY_MOUSE) return 8;
  scr_read_mouse(&m);
  if (m.events != MOUSE_EVENT_WHEEL || m.wheel != 1 || m.col != 3 || m.row != 2) return 9;
  return scr_read_key() == 'x' ? 0 : 10;
}

// Fills the terminal's output to the brim, so that the bytes the host
// writes when it gives the terminal back have to wait for the other side.
int fill_the_terminal() {
  int fd = open("/dev/tty", O_WRONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return 5;
  char buf[4096];
  memset(buf, 'x', sizeof buf);
  // The terminal hands bytes on to its other side a little after a write,
  // which can make room again: it is full once a pause frees none.
  for (int round = 0; round < 200; ++round) {
    bool wrote = false;
    while (write(fd, buf, sizeof buf) > 0 || errno == EINTR) wrote = true;
    if (!wrote) break;
    usleep(20000);
  }
  ::close(fd);
  return 0;
}

// A signal that comes while the host gives the terminal back on a terminal
// that does not read (its last bytes wait) still leaves the modes found at
// start.
TEST(TerminalHost, ASignalDuringTheGivingBackStillRestoresTheModes) {
  PtyChild child(fill_the_terminal);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.blocked_in_write(10)) << "the host never blocked giving the terminal back";
  EXPECT_EQ(child.kill_and_wait(SIGTERM), 128 + SIGTERM);
  const termios t = child.modes();
  EXPECT_NE(t.c_lflag & ICANON, 0u) << "line editing left off";
  EXPECT_NE(t.c_lflag & ECHO, 0u) << "echo left off";
}

TEST(TerminalHost, AWorkingLoopThatPollsNeverSleepsInARelease) {
  PtyChild child(work_with_the_kind_on);
  ASSERT_TRUE(child.started());
  EXPECT_EQ(child.run_for(10), 0) << "the working loop waited for a key";
}

TEST(TerminalHost, AKeyReadSleepsUntilAKeyComes) {
  PtyChild child(read_one_key);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.run_for(0.3), -1) << "the read returned without a key";
  int sleeping = 0;
  for (int i = 0; i < 10; ++i) {
    sleeping += child.state() == 'S';
    child.run_for(0.01);
  }
  EXPECT_GE(sleeping, 8) << "the key read spins instead of sleeping";
  child.type("x");
  EXPECT_EQ(child.run_for(10), 0);
}

// The terminal is asked for mouse reports once the program shows the
// mouse's cursor, and no more when it ends; a program that never shows it
// asks nothing.
const char MOUSE_ON[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
const char MOUSE_OFF[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

int show_the_mouse_until_a_key() {
  scr_mt_kind = MT_DOS;
  scr_mouse_show();
  return scr_read_key() == 'x' ? 0 : 4;
}

int hide_the_mouse_again() {
  scr_mt_kind = MT_DOS;
  scr_mouse_show();
  if (scr_read_key() != 'x') return 4;
  scr_mouse_hide();
  return scr_read_key() == 'y' ? 0 : 5;
}

// A press on the same cell soon after the first is a double click's
// second; the third starts anew, and a press elsewhere is a single one.
int read_a_double_click() {
  scr_mt_kind = MT_DOS;
  const uint16_t expected[] = {0, MOUSE_EVENT_DOUBLE, 0, 0};
  for (uint16_t bits : expected) {
    ScrMouse m{};
    if (scr_read_key() != KEY_MOUSE) return 6;
    scr_read_mouse(&m);
    if (m.events != (MOUSE_EVENT_LEFT_DOWN | bits)) return 7;
    if (scr_read_key() != KEY_MOUSE) return 8;  // the release
  }
  return scr_read_key() == 'x' ? 0 : 9;
}

TEST(TerminalHost, MouseReportsAskedForOnlyWhileShown) {
  {
    PtyChild child(show_the_mouse_until_a_key);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_output(MOUSE_ON, 10));
    child.type("x");
    EXPECT_EQ(child.run_for(10), 0);
    const std::string& out = child.output();
    const size_t on = out.find(MOUSE_ON);
    EXPECT_NE(out.find(MOUSE_OFF, on), std::string::npos) << "still asked for after the end";
  }
  {
    PtyChild child(hide_the_mouse_again);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_output(MOUSE_ON, 10));
    child.type("x");
    ASSERT_TRUE(child.wait_output(MOUSE_OFF, 10));
    child.type("y");
    EXPECT_EQ(child.run_for(10), 0);
    const std::string& out = child.output();
    EXPECT_EQ(out.find(MOUSE_OFF, out.find(MOUSE_OFF) + 1), std::string::npos)
        << "stopped once, and not again on the way out";
  }
  {
    PtyChild child(read_one_key);
    ASSERT_TRUE(child.started());
    child.run_for(0.3);
    child.type("x");
    EXPECT_EQ(child.run_for(10), 0);
    EXPECT_EQ(child.output().find("\x1b[?100"), std::string::npos) << "asked with no mouse shown";
  }
}

// A signal that ends the program stops the reports it asked for.
TEST(TerminalHost, ASignalStopsTheMouseReports) {
  PtyChild child(show_the_mouse_until_a_key);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_output(MOUSE_ON, 10));
  EXPECT_EQ(child.kill_and_wait(SIGTERM), 128 + SIGTERM);
  const std::string& out = child.output();
  EXPECT_NE(out.find(MOUSE_OFF, out.find(MOUSE_ON)), std::string::npos);
}

TEST(TerminalHost, TwoPressesMakeADoubleClick) {
  PtyChild child(read_a_double_click);
  ASSERT_TRUE(child.started());
  child.type(
      "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<0;10;5M\x1b[<0;10;5m"
      "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<0;11;5M\x1b[<0;11;5mx");
  EXPECT_EQ(child.run_for(10), 0);
}

TEST(TerminalHost, MouseReportsComeAsMouseEvents) {
  PtyChild child(read_mouse_reports);
  ASSERT_TRUE(child.started());
  child.type("\x1b[<0;10;5M\x1b[Ma#\"x");
  EXPECT_EQ(child.run_for(10), 0);
}

}  // namespace
