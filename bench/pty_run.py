#!/usr/bin/env python3
"""Times the real brevadok binary on a pseudo-terminal: from its start to
the first screen, and from the last answer of the find dialog to the match
on the screen; then Alt-X. Prints one line: first-screen ms, search ms,
peak resident memory in KiB (of the brevadok process).

    bench/pty_run.py BINARY DIR ARGUMENT NEEDLE

DIR is the working directory, ARGUMENT the one command-line argument. With
NEEDLE "-" there is no search (its time is printed as 0)."""
import os
import pty
import select
import struct
import sys
import termios
import fcntl
import time


def read_until(fd, buffer, needles, timeout=120.0):
    """Reads the terminal until every needle has appeared after the buffer's
    start; returns the new buffer (the text from the first needle on)."""
    deadline = time.monotonic() + timeout
    while True:
        if all(n in buffer for n in needles):
            return buffer
        left = deadline - time.monotonic()
        if left <= 0:
            raise SystemExit("pty_run: timed out waiting for %r" % (needles,))
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                raise SystemExit("pty_run: the program ended early: %r" % buffer[-400:])
            if not chunk:
                raise SystemExit("pty_run: the program ended early")
            buffer += chunk


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    binary, directory, argument, needle = sys.argv[1:]
    binary = os.path.abspath(binary)
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execve(binary, [binary, argument], env)
    out = b""
    # The first screen: the status bar, the last row, comes after the frames.
    out = read_until(fd, out, [b"Sections", b"Files", b"-Quit"])
    first_screen = time.monotonic() - start
    if needle == "-":
        os.write(fd, b"\x1bx")
        return finish(pid, fd, first_screen, 0.0)
    os.write(fd, b"f")
    out = read_until(fd, b"", [b"Find:"])
    os.write(fd, needle.encode() + b"\r")
    out = read_until(fd, b"", [b"Case sensitive search"])
    os.write(fd, b"y")
    out = read_until(fd, b"", [b"Whole word search"])
    asked = time.monotonic()
    os.write(fd, b"n")
    out = read_until(fd, b"", [needle.encode()])
    search = time.monotonic() - asked
    os.write(fd, b"\x1bx")
    finish(pid, fd, first_screen, search)


def finish(pid, fd, first_screen, search):
    """Reads the terminal to the program's end; prints the figures."""
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    _, status, usage = os.wait4(pid, 0)
    if os.WEXITSTATUS(status) != 0:
        raise SystemExit("pty_run: exit status %d" % os.WEXITSTATUS(status))
    print("%.2f %.2f %d" % (first_screen * 1000, search * 1000, usage.ru_maxrss))


main()
