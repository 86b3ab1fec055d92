"""--mouse on the real binary in tmux: the pane's mouse modes are set while
the program runs and only then (button-event tracking in the SGR form),
cleared again on every way out (Alt-X, a signal, Ctrl-Z, whose fg sets them
again, and the V key's editor, after which they are set again); tmux's SGR
reports (sent as their bytes) click, double click and
scroll. Without the option no mode is ever set."""
import os
import shutil
import signal
import stat
import tempfile
import time

import tmuxlib

# Normal tracking, button-event tracking (which replaces it), the SGR form.
FLAGS = "#{mouse_standard_flag}#{mouse_button_flag}#{mouse_sgr_flag}"


def report(s, *reports):
    """SGR mouse reports, each (button, col, row, press), as one burst."""
    data = b"".join(b"\x1b[<%d;%d;%d%s" % (b, x, y, b"M" if down else b"m")
                    for b, x, y, down in reports)
    s.tmux("send-keys", "-t", s.target, "-H", *("%02x" % c for c in data))
    time.sleep(0.05)


def click(col, row):
    return [(0, col, row, True), (0, col, row, False)]


def wait_flags(s, flags, what):
    deadline = time.time() + 5
    while s.info(FLAGS) != flags:
        if time.time() > deadline:
            raise AssertionError("%s: mouse flags %s, not %s" % (what, s.info(FLAGS), flags))
        time.sleep(0.05)


def at_prompt(screen):
    return screen.rstrip().endswith(tmuxlib.PROMPT.rstrip())


EDITOR = """#!/bin/sh
echo STAND-IN EDITOR
while [ -e %s ]; do sleep 0.05; done
"""


def editor_run(binary):
    """The V key: no reports asked for while the editor has the terminal."""
    work = tempfile.mkdtemp(prefix="brevadok-e2e-mouse-")
    hold = os.path.join(work, "hold")
    editor = os.path.join(work, "editor")
    with open(editor, "w") as f:
        f.write(EDITOR % hold)
    os.chmod(editor, stat.S_IRWXU)
    open(hold, "w").close()
    try:
        with tmuxlib.Session(binary, 80, 25, args=["--mouse"], env={"VISUAL": editor}) as s:
            s.wait_text("Sections")
            s.keys("Enter", "Enter", "Enter")
            s.wait_text("one line 1 ")
            s.keys("v")
            s.wait_text("STAND-IN EDITOR")
            wait_flags(s, "000", "while the editor runs")
            os.unlink(hold)
            s.wait_text("one line 1 ")
            wait_flags(s, "011", "after the editor")
            s.keys("M-x")
            assert s.wait_exit() == 0
            wait_flags(s, "000", "after Alt-X")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        time.sleep(0.2)
        assert s.info(FLAGS) == "000", "mouse modes set without --mouse: " + s.info(FLAGS)
        s.keys("M-x")
        assert s.wait_exit() == 0

    with tmuxlib.Session(binary, 80, 25, args=["--mouse"]) as s:
        s.wait_text("Sections")
        wait_flags(s, "011", "while it runs")
        # A click on TWO.TXT in Files selects it; a double click opens it.
        report(s, *click(10, 18))
        report(s, *(click(10, 18) + click(10, 18)))
        s.wait_text("two starts here")
        s.keys("Escape")
        s.wait_text("Files")
        report(s, *(click(10, 16) + click(10, 16)))
        s.wait_text("one line 1 ")
        # The wheel: three lines a notch, down then up.
        report(s, (65, 10, 10, True))
        s.wait_for(lambda t: t.split("\n")[1].startswith("\u2551 one line 4 "), what="wheel down")
        report(s, (64, 10, 10, True))
        s.wait_for(lambda t: t.split("\n")[1].startswith("\u2551 one line 1 "), what="wheel up")
        s.keys("M-x")
        assert s.wait_exit() == 0
        wait_flags(s, "000", "after Alt-X")

    with tmuxlib.Session(binary, 80, 25, args=["--mouse"]) as s:
        s.wait_text("Sections")
        wait_flags(s, "011", "before the signal")
        os.kill(s.pid(), signal.SIGTERM)
        assert s.wait_exit() == 128 + signal.SIGTERM
        wait_flags(s, "000", "after SIGTERM")

    with tmuxlib.Session(binary, 80, 25, args=["--mouse"], shell=True) as s:
        s.start_in_shell()
        s.wait_text("Sections")
        wait_flags(s, "011", "before Ctrl-Z")
        s.keys("C-z")
        s.wait_for(lambda t: "Stopped" in t and at_prompt(t), what="the job to stop")
        wait_flags(s, "000", "while stopped")
        s.text("fg")
        s.keys("Enter")
        s.wait_text("Sections")
        wait_flags(s, "011", "after fg")
        s.keys("M-x")
        s.wait_for(lambda t: "Sections" not in t and at_prompt(t), what="the program to end")
        wait_flags(s, "000", "after Alt-X from fg")

    editor_run(binary)


tmuxlib.run(main)
