#pragma once
// The signals a full-screen terminal program must answer. Ctrl-C, SIGTERM
// and SIGHUP give the terminal back and end the program with 128 + the
// signal; a crash (and SIGQUIT) gives it back and dies of the signal; a
// resize, Ctrl-Z and a continue are noted for the host and wake its wait
// through a pipe.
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
void remove_terminal_signals();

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

// Gives the terminal back and ends the process with code, as the handlers
// do; for a terminal that has gone away.
[[noreturn]] void restore_and_exit(int code);

}  // namespace pc
