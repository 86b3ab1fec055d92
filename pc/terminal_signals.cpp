#include "pc/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

namespace pc {

namespace {

// Everything a handler touches is set up before the handlers are installed
// and is plain memory: the handlers only write(), tcsetattr() and _exit().
int tty = -1;
termios saved_modes;
char leave_bytes[1024];
size_t leave_len = 0;
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t events = 0;
int wake_pipe[2] = {-1, -1};

constexpr int exit_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int crash_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
constexpr int noted_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int all_count = 12;
struct sigaction previous[all_count];
bool installed = false;

void give_back() {
  if (!taken) return;
  taken = 0;
  if (leave_len > 0) {
    ssize_t n = write(tty, leave_bytes, leave_len);
    (void)n;
  }
  tcsetattr(tty, TCSADRAIN, &saved_modes);
}

void on_exit_signal(int sig) {
  give_back();
  _exit(128 + sig);
}

void on_crash(int sig) {
  give_back();
  // The handler was reset on entry: this ends the process the way the
  // signal would have.
  raise(sig);
}

void on_noted(int sig) {
  int saved_errno = errno;
  unsigned e = sig == SIGWINCH ? EVENT_RESIZE : sig == SIGTSTP ? EVENT_SUSPEND : EVENT_CONTINUE;
  events = sig_atomic_t(unsigned(events) | e);
  char b = 1;
  ssize_t n = write(wake_pipe[1], &b, 1);
  (void)n;
  errno = saved_errno;
}

void set_handler(int sig, void (*fn)(int), int flags, struct sigaction* old) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, old);
}

}  // namespace

bool install_terminal_signals(int tty_fd, const termios& saved, const std::string& leave,
                              std::string* error) {
  if (installed) return true;
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    char msg[128];
    snprintf(msg, sizeof msg, "cannot make a pipe: %s", strerror(errno));
    *error = msg;
    return false;
  }
  tty = tty_fd;
  saved_modes = saved;
  leave_len = leave.size() < sizeof leave_bytes ? leave.size() : sizeof leave_bytes;
  memcpy(leave_bytes, leave.data(), leave_len);
  int i = 0;
  for (int sig : exit_signals) set_handler(sig, on_exit_signal, 0, &previous[i++]);
  for (int sig : crash_signals) set_handler(sig, on_crash, SA_RESETHAND | SA_NODEFER, &previous[i++]);
  for (int sig : noted_signals) set_handler(sig, on_noted, SA_RESTART, &previous[i++]);
  installed = true;
  return true;
}

void remove_terminal_signals() {
  if (!installed) return;
  int i = 0;
  for (int sig : exit_signals) sigaction(sig, &previous[i++], nullptr);
  for (int sig : crash_signals) sigaction(sig, &previous[i++], nullptr);
  for (int sig : noted_signals) sigaction(sig, &previous[i++], nullptr);
  installed = false;
  taken = 0;
  ::close(wake_pipe[0]);
  ::close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
}

void set_terminal_taken(bool t) { taken = t ? 1 : 0; }

int signal_wake_fd() { return wake_pipe[0]; }

bool signal_events_pending() { return events != 0; }

unsigned take_signal_events() {
  // The pipe is drained and the events taken with the signals held back, so
  // that no signal can leave a byte in the pipe whose event is already
  // taken: poll would then wake at once for ever.
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : noted_signals) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  char buf[64];
  while (read(wake_pipe[0], buf, sizeof buf) > 0) {
  }
  unsigned e = unsigned(events);
  events = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return e;
}

void stop_process() {
  struct sigaction ours;
  set_handler(SIGTSTP, SIG_DFL, 0, &ours);
  raise(SIGTSTP);
  // Continued: Ctrl-Z is ours again.
  sigaction(SIGTSTP, &ours, nullptr);
}

void restore_and_exit(int code) {
  give_back();
  _exit(code);
}

}  // namespace pc
