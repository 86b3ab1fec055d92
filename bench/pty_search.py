#!/usr/bin/env python3
"""Times brevadok's search end to end on a pseudo-terminal: from the key that
answers the last question of the find dialog to the moment the terminal has
been sent the match (the needle's line in the viewer) or, without a match,
the status bar back. Or, with --esc AFTER_MS, the time from an Esc sent
AFTER_MS into the search to the status bar back (SearchEnded when the search
was over before that).

  pty_search.py BREVADOK DIR TEXT RUNS [--ignore-case] [--whole-word]
                [--no-match] [--esc AFTER_MS]

Prints one time in milliseconds per run, then "median N.N".
"""
import os
import pty
import select
import signal
import statistics
import struct
import sys
import time
import fcntl
import termios


def read_until(fd, pattern, timeout, seen=b""):
    """Reads the terminal's output until pattern shows up in what was read
    since the call began; returns the time it did."""
    buf = seen
    deadline = time.monotonic() + timeout
    while pattern not in buf:
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError("no %r on the terminal; last bytes %r" % (pattern, buf[-300:]))
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                raise TimeoutError("the program ended; last bytes %r" % buf[-300:])
            buf += chunk
    return time.monotonic()


class SearchEnded(Exception):
    """The search was over before the Esc meant to stop it was sent."""


def drain(fd):
    """Reads what the terminal has been sent so far; returns it."""
    seen = b""
    while select.select([fd], [], [], 0)[0]:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    return seen


def one_run(binary, directory, text, ignore_case, whole_word, no_match, esc_after):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        os.environ["TERM"] = "xterm"
        os.environ["LC_ALL"] = "C.UTF-8"
        os.execv(binary, [binary])
    try:
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.kill(pid, signal.SIGWINCH)
        read_until(fd, b"Sections", 10)
        time.sleep(0.05)
        drain(fd)
        os.write(fd, b"f")
        read_until(fd, b"Find:", 5)
        os.write(fd, text.encode("latin-1") + b"\r")
        read_until(fd, b"Case sensitive search", 5)
        os.write(fd, b"n" if ignore_case else b"y")
        read_until(fd, b"Whole word search", 5)
        time.sleep(0.02)
        drain(fd)
        started = time.monotonic()
        os.write(fd, b"y" if whole_word else b"n")
        if esc_after is not None:
            time.sleep(esc_after / 1000.0)
            if b"Brevadok" in drain(fd):
                raise SearchEnded("the search ended before the Esc at %g ms" % esc_after)
            started = time.monotonic()
            os.write(fd, b"\x1b")
            done = read_until(fd, b"Brevadok", 5)
        elif no_match:
            done = read_until(fd, b"Brevadok", 60)
        else:
            done = read_until(fd, text.encode("latin-1"), 60)
        time.sleep(0.05)
        os.write(fd, b"\x1bx")
        return (done - started) * 1000.0
    finally:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        os.close(fd)


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    flags = [a for a in argv[1:] if a.startswith("--")]
    esc_after = None
    if "--esc" in flags:
        i = argv.index("--esc")
        esc_after = float(argv[i + 1])
        args.remove(argv[i + 1])
    if len(args) != 4:
        sys.stderr.write(__doc__)
        return 2
    binary, directory, text, runs = os.path.abspath(args[0]), args[1], args[2], int(args[3])
    times = []
    for _ in range(runs):
        times.append(one_run(binary, directory, text, "--ignore-case" in flags,
                             "--whole-word" in flags, "--no-match" in flags, esc_after))
        print("%.1f" % times[-1])
    print("median %.1f" % statistics.median(times))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
