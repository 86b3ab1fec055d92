"""Runs the brevadok binary on a pseudo-terminal of its own, under a session
leader that ignores SIGHUP and waits for it, as a wrapper script or nohup
does: closing the master then takes the terminal away without a hang-up
signal reaching the program. The test holds the master: it types, reads
the output (or stops reading it, as a stalled link does) and closes it."""

import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

import tmuxlib

# The session leader: the slave becomes its controlling terminal, SIGHUP is
# ignored, and it reports the program's pid, then its status (128 + the
# signal when a signal ended it), the CPU seconds it used in all, and
# whether a signal ended it.
LEADER = r"""
import os, signal, subprocess, sys
signal.signal(signal.SIGHUP, signal.SIG_IGN)
fd = os.open(sys.argv[1], os.O_RDWR)
p = subprocess.Popen(sys.argv[2:], stdin=fd, stdout=fd, stderr=fd, close_fds=True,
                     restore_signals=True)
os.close(fd)
print(p.pid, flush=True)
_, status, usage = os.wait4(p.pid, 0)
code = os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)
print(code, usage.ru_utime + usage.ru_stime, int(os.WIFSIGNALED(status)), flush=True)
"""


class PtyRun:
    def __init__(self, binary, cols=80, rows=25, fixture=tmuxlib.write_fixture, env=None,
                 args=()):
        self.tmp = tempfile.mkdtemp(prefix="brevadok-pty-")
        fixture(self.tmp)
        self.master, slave = os.openpty()
        self.set_size(cols, rows)
        environment = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        environment.update(env or {})
        self.leader = subprocess.Popen(
            [sys.executable, "-c", LEADER, os.ttyname(slave), os.path.abspath(binary)] + list(args),
            cwd=self.tmp, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            start_new_session=True, text=True)
        self.pid = int(self.leader.stdout.readline())
        os.close(slave)
        self.output = bytearray()
        self.lock = threading.Lock()
        self.reading = threading.Event()
        self.reading.set()
        self.closed = False
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while not self.closed:
            if not self.reading.is_set():
                time.sleep(0.01)
                continue
            try:
                r, _, _ = select.select([self.master], [], [], 0.05)
                if not r:
                    continue
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.output += data

    def set_size(self, cols, rows):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))

    def seen(self, needle):
        with self.lock:
            return needle in self.output

    def mark(self):
        """Forgets the output so far: seen() looks only at what comes next."""
        with self.lock:
            self.output = bytearray()

    def wait_output(self, needle, timeout=10.0):
        deadline = time.time() + timeout
        while not self.seen(needle):
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %r in the output" % needle)
            time.sleep(0.02)

    def type(self, data):
        os.write(self.master, data)
        time.sleep(0.05)

    def stop_reading(self):
        self.reading.clear()

    def cpu_seconds(self):
        return tmuxlib.cpu_ticks(self.pid) / os.sysconf("SC_CLK_TCK")

    def blocked_in_write(self):
        """Whether the program sleeps in a write() (x86-64 and arm64 numbers),
        or, where the system call is not shown, in the terminal's write."""
        try:
            with open("/proc/%d/syscall" % self.pid) as f:
                number = f.read().split()[0]
            if number not in ("running", "-1"):
                return int(number) in (1, 64)
        except (OSError, ValueError, IndexError):
            pass
        try:
            with open("/proc/%d/wchan" % self.pid) as f:
                where = f.read()
            return "write" in where or "wait_woken" in where
        except OSError:
            return False

    def fill_terminal(self, timeout=10.0):
        """Stops reading and makes the program draw until a frame's write
        blocks on the full terminal."""
        self.stop_reading()
        deadline = time.time() + timeout
        sizes = [(200, 60), (190, 55)]
        i = 0
        while not self.blocked_in_write():
            if time.time() > deadline:
                raise AssertionError("the program never blocked writing a frame")
            self.set_size(*sizes[i % 2])
            i += 1
            time.sleep(0.05)
        time.sleep(0.2)
        assert self.blocked_in_write(), "the write did not stay blocked"

    def close_master(self):
        self.closed = True
        os.close(self.master)

    def wait_end(self, timeout):
        """(status, CPU seconds in all, seconds waited) once the leader
        reports the program's end; status None if it did not end in time.
        self.signalled then tells whether a signal ended it."""
        start = time.time()
        r, _, _ = select.select([self.leader.stdout], [], [], timeout)
        waited = time.time() - start
        if not r:
            return None, None, waited
        line = self.leader.stdout.readline().split()
        self.signalled = line[2] == "1"
        return int(line[0]), float(line[1]), waited

    def close(self):
        if not self.closed:
            self.close_master()
        try:
            os.kill(self.pid, signal.SIGKILL)
        except OSError:
            pass
        try:
            self.leader.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.leader.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
