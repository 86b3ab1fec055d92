// Signal handlers that give the terminal back before the program ends, and the
// noting of the resize, stop and continue signals for the terminal host.
#include "terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

#include "terminal/terminal_write.h"

namespace pc {

namespace {

// Everything a handler touches is set up before the handlers are installed
// and is plain memory: the handlers only call fcntl(), write(), tcsetattr(),
// sigaction(), sigprocmask(), unlink(), rmdir(), raise() and _exit().
int tty = -1;
termios saved_modes;
char leave_bytes[1024];
size_t leave_len = 0;
volatile sig_atomic_t taken = 0;
volatile sig_atomic_t events = 0;
int wake_pipe[2] = {-1, -1};
// What must not outlive the process: copied here so that a handler reads
// only plain memory, and counted only once complete.
constexpr int LEFTOVERS = 2;
char leftover_paths[LEFTOVERS][4096];
volatile sig_atomic_t leftover_count = 0;

// Every signal whose default action ends the process (some with a core
// dump); the real-time signals, whose numbers are known only at run time,
// join them. SIGKILL and SIGSTOP cannot be caught; SIGCHLD, SIGURG and
// SIGWINCH are ignored by default, SIGTTIN and SIGTTOU stop.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGTERM, SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr int noted_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// What each signal had before: put back only where our handler still is.
struct sigaction previous[NSIG];
void (*ours[NSIG])(int);
struct sigaction default_action;
bool installed = false;

void give_back() {
  if (!taken) return;
  taken = 0;
  // A terminal that does not read (a stalled link) must not keep the
  // process alive: what does not fit now is given up.
  const int flags = fcntl(tty, F_GETFL);
  if (flags >= 0) fcntl(tty, F_SETFL, flags | O_NONBLOCK);
  (void)write_all(tty, leave_bytes, leave_len);
  // At once: waiting for the output to drain could wait for ever.
  tcsetattr(tty, TCSANOW, &saved_modes);
}

// A file, or else an empty folder; the later ones may be the folders of
// the earlier.
void remove_leftovers() {
  const int n = leftover_count;
  leftover_count = 0;
  for (int i = 0; i < n; ++i)
    if (unlink(leftover_paths[i]) != 0) rmdir(leftover_paths[i]);
}

void on_ending_signal(int sig) {
  remove_leftovers();
  give_back();
  // The default action, with the signal let through: the process ends the
  // way the signal would have ended it, and its parent sees that.
  sigaction(sig, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void on_noted(int sig) {
  int saved_errno = errno;
  unsigned e = sig == SIGWINCH ? EVENT_RESIZE : sig == SIGTSTP ? EVENT_SUSPEND : EVENT_CONTINUE;
  events = sig_atomic_t(unsigned(events) | e);
  char b = 1;
  // Not looked at: the pipe does not block, and when it is full it already
  // holds a byte that wakes the host, which is all this one is for.
  const ssize_t n = write(wake_pipe[1], &b, 1);
  (void)n;
  errno = saved_errno;
}

void copy_leave(const std::string& leave) {
  leave_len = leave.size() < sizeof leave_bytes ? leave.size() : sizeof leave_bytes;
  memcpy(leave_bytes, leave.data(), leave_len);
}

void set_handler(int sig, void (*fn)(int), int flags, struct sigaction* old) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  // A handler that ends the program runs to its end undisturbed.
  if (fn == on_noted)
    sigemptyset(&sa.sa_mask);
  else
    sigfillset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, old);
}

void take_signal(int sig, void (*fn)(int), int flags) {
  if (sig <= 0 || sig >= NSIG || ours[sig] != nullptr) return;
  set_handler(sig, fn, flags, &previous[sig]);
  ours[sig] = fn;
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
  copy_leave(leave);
  memset(&default_action, 0, sizeof default_action);
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int sig : ending_signals) take_signal(sig, on_ending_signal, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) take_signal(sig, on_ending_signal, 0);
  for (int sig : noted_signals) take_signal(sig, on_noted, SA_RESTART);
  installed = true;
  return true;
}

void remove_terminal_signals() {
  if (!installed) return;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (ours[sig] == nullptr) continue;
    struct sigaction now;
    if (sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
        now.sa_handler == ours[sig])
      sigaction(sig, &previous[sig], nullptr);
    ours[sig] = nullptr;
  }
  installed = false;
  taken = 0;
  ::close(wake_pipe[0]);
  ::close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
}

void set_leave_sequence(const std::string& leave) {
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &old);
  copy_leave(leave);
  sigprocmask(SIG_SETMASK, &old, nullptr);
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
  struct sigaction ours_now;
  set_handler(SIGTSTP, SIG_DFL, 0, &ours_now);
  raise(SIGTSTP);
  // Continued: Ctrl-Z is ours again.
  sigaction(SIGTSTP, &ours_now, nullptr);
}

void set_leftovers(const char* const* paths) {
  // Held back meanwhile: a handler sees the old list or the new one whole.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &old);
  int n = 0;
  for (const char* const* p = paths; p != nullptr && *p != nullptr && n < LEFTOVERS; ++p) {
    const size_t len = strlen(*p);
    if (len >= sizeof leftover_paths[n]) continue;
    memcpy(leftover_paths[n], *p, len + 1);
    ++n;
  }
  leftover_count = n;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void restore_and_exit(int code) {
  remove_leftovers();
  give_back();
  _exit(code);
}

}  // namespace pc
