#!/usr/bin/env python3
"""Runs a full-screen program on a pseudo-terminal of a fixed size and
measures what the terminal sees: the time from the start to the end of the
first frame, and the bytes written for each key sent after it.

  pty_drive.py [--term TERM] [--cols N] [--rows N] [--quiet MS] [--cwd DIR]
               [--setup KEY...] [--measure KEY...] [--quit KEY] -- COMMAND...

A frame ends when the program has been silent for --quiet milliseconds.
The --setup keys are sent one by one, each after the frame of the one
before; then each --measure key the same way, and the bytes of its frame
are counted. Keys are terminfo capability names (kcud1, knp), or text
with \\e, \\r and \\t for Esc, Enter and Tab. Prints one line: startup_us and the byte counts.
"""

import argparse
import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time


def key_bytes(key, term):
    if key.startswith("cap:"):
        out = subprocess.run(["tput", "-T", term, key[4:]], capture_output=True)
        if out.returncode != 0 or not out.stdout:
            sys.exit("pty_drive.py: %s has no %s" % (term, key[4:]))
        return out.stdout
    for name, byte in (("\\e", "\x1b"), ("\\r", "\r"), ("\\t", "\t")):
        key = key.replace(name, byte)
    return key.encode()


class Run:
    def __init__(self, command, term, cols, rows, cwd, quiet_s):
        self.quiet_s = quiet_s
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        slave_name = os.ttyname(slave)
        env = {
            "TERM": term, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/"),
            "LESSHISTFILE": "-", "LESS": "",
        }
        path = os.path.abspath(command[0]) if "/" in command[0] else shutil_which(command[0])
        old = os.getcwd()
        os.chdir(cwd)
        try:
            # A new session whose first terminal opened becomes its
            # controlling terminal, so that /dev/tty is the pty.
            self.start = time.perf_counter_ns()
            self.pid = os.posix_spawn(path, command, env, setsid=True, file_actions=[
                (os.POSIX_SPAWN_CLOSE, 0),
                (os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
                (os.POSIX_SPAWN_DUP2, 0, 1),
                (os.POSIX_SPAWN_DUP2, 0, 2),
            ])
        finally:
            os.chdir(old)
        os.close(slave)
        self.master = master

    def frame(self, first_timeout_s=5.0):
        """Reads until the program is silent; returns (bytes, time of the last byte)."""
        data = bytearray()
        last = None
        timeout = first_timeout_s
        while True:
            r, _, _ = select.select([self.master], [], [], timeout)
            if not r:
                break
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            last = time.perf_counter_ns()
            data += chunk
            timeout = self.quiet_s
        return bytes(data), last

    def send(self, b):
        os.write(self.master, b)

    def finish(self, quit_bytes):
        self.send(quit_bytes)
        deadline = time.time() + 5
        while time.time() < deadline:
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                break
            r, _, _ = select.select([self.master], [], [], 0.05)
            if r:
                try:
                    os.read(self.master, 65536)
                except OSError:
                    pass
        else:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        os.close(self.master)


def shutil_which(name):
    import shutil
    p = shutil.which(name)
    if p is None:
        sys.exit("pty_drive.py: %s not found" % name)
    return p


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--term", default="xterm-256color")
    ap.add_argument("--cols", type=int, default=80)
    ap.add_argument("--rows", type=int, default=25)
    ap.add_argument("--quiet", type=float, default=100)
    ap.add_argument("--cwd", default=".")
    ap.add_argument("--setup", nargs="*", default=[])
    ap.add_argument("--measure", nargs="*", default=[])
    ap.add_argument("--quit", default="q")
    ap.add_argument("--dump", help="write each measured frame's bytes to DUMP.N")
    ap.add_argument("command", nargs="+")
    a = ap.parse_args()
    run = Run(a.command, a.term, a.cols, a.rows, a.cwd, a.quiet / 1000)
    first, last = run.frame()
    if last is None:
        run.finish(key_bytes(a.quit, a.term))
        sys.exit("pty_drive.py: %s wrote nothing" % a.command[0])
    startup_us = (last - run.start) // 1000
    for k in a.setup:
        run.send(key_bytes(k, a.term))
        run.frame()
    counts = []
    for i, k in enumerate(a.measure):
        run.send(key_bytes(k, a.term))
        out, _ = run.frame()
        counts.append(len(out))
        if a.dump:
            with open("%s.%d" % (a.dump, i), "wb") as f:
                f.write(out)
    run.finish(key_bytes(a.quit, a.term))
    print(startup_us, *counts)


if __name__ == "__main__":
    main()
