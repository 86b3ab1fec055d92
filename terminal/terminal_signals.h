#pragma once
// The signals a full-screen terminal program must answer. Every signal
// whose default action ends the process (Ctrl-C, SIGTERM, SIGHUP, a crash,
// SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, the real-time signals, ...) gives the
// terminal back and then ends the process by that default action, so its
// parent sees it end by the signal (a shell: status 128 + n); a resize,
// Ctrl-Z and a continue are noted for the host and wake its wait through a
// pipe. Giving the terminal back from a handler never blocks: what a
// terminal that does not read cannot take is dropped.
#include <termios.h>

#include <string>

namespace pc {

enum SignalEvent : unsigned {
  EVENT_RESIZE = 1,
  EVENT_SUSPEND = 2,
  EVENT_CONTINUE = 4,
};

// tty_fd with the modes to give back and the bytes that leave full-screen
// use: what a handler writes before the program ends.
bool install_terminal_signals(int tty_fd, const termios& saved, const std::string& leave,
                              std::string* error);
// Puts back the handlers found at install, for each signal whose handler is
// still ours; a handler someone else has set since stays.
void remove_terminal_signals();

// The bytes that leave full-screen use from now on (the mouse asked for or
// not); a handler writes the old ones or the new ones whole.
void set_leave_sequence(const std::string& leave);

// Whether the terminal is in the program's modes (so a handler has
// something to give back).
void set_terminal_taken(bool taken);

// Read end of the wake-up pipe, for poll.
int signal_wake_fd();
// A cheap test, no system call: has a noted signal come in?
bool signal_events_pending();
// The events noted since the last call; empties the pipe.
unsigned take_signal_events();

// Stops the process as Ctrl-Z does by default; returns once it continues.
void stop_process();

// Paths (a list that ends with null, at most two: a file, then its folder)
// that the handlers and restore_and_exit remove before the process ends;
// null: none from now on.
void set_leftovers(const char* const* paths);

// Gives the terminal back without blocking, as the handlers do, and ends the
// process with code; for a terminal that has gone away.
[[noreturn]] void restore_and_exit(int code);

}  // namespace pc
