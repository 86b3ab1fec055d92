"""Where the program cannot run, and how it ends: a missing index gives its
message and 255; no terminal gives a one-line error and 255; Ctrl-C and
SIGTERM give the terminal back and end with 128 + the signal."""
import os
import signal
import subprocess
import tempfile

import tmuxlib


def no_terminal(binary):
    with tempfile.TemporaryDirectory() as d:
        tmuxlib.write_fixture(d)
        base = dict(os.environ, LANG="C.UTF-8")
        cases = [
            ("no controlling terminal", dict(base, TERM="xterm-256color"), "/dev/tty"),
            ("TERM unset", {k: v for k, v in base.items() if k != "TERM"}, "TERM"),
            ("TERM unknown", dict(base, TERM="no-such-terminal-type"), "no-such-terminal-type"),
        ]
        for what, env, needle in cases:
            # A new session has no controlling terminal: /dev/tty cannot open.
            r = subprocess.run([binary], cwd=d, env=env, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, start_new_session=True, timeout=10)
            assert r.returncode == 255, (what, r.returncode)
            lines = r.stderr.strip().split("\n")
            assert len(lines) == 1 and "brevadok:" in lines[0], (what, r.stderr)
            if what == "no controlling terminal":
                assert needle in lines[0], (what, lines)
            assert r.stdout == "", (what, r.stdout)


def in_tmux(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=None) as s:
        assert s.wait_exit() == 255
        assert "Error: can't read index file KORVELTA.NDX" in s.screen()

    with tmuxlib.Session(binary, 80, 25, env={"TERM": "no-such-terminal-type"}) as s:
        assert s.wait_exit() == 255
        assert "unknown terminal type 'no-such-terminal-type'" in s.screen()

    for name, send, code in [("Ctrl-C", "C-c", 130), ("SIGTERM", None, 143), ("SIGHUP", None, 129)]:
        with tmuxlib.Session(binary, 80, 25) as s:
            s.wait_text("Sections")
            if send:
                s.keys(send)
            else:
                os.kill(s.pid(), signal.SIGTERM if code == 143 else signal.SIGHUP)
            assert s.wait_exit() == code, name
            assert "SHELL-SCREEN-MARK" in s.screen(), name
            assert s.info("#{alternate_on}") == "0", name
            assert s.info("#{cursor_flag}") == "1", name

    # A crash gives the terminal back too, and the process dies of it.
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        os.kill(s.pid(), signal.SIGSEGV)
        assert s.wait_exit() == 128 + signal.SIGSEGV
        assert "SHELL-SCREEN-MARK" in s.screen()
        assert s.info("#{alternate_on}") == "0"


def main(binary):
    no_terminal(binary)
    in_tmux(binary)


tmuxlib.run(main)
