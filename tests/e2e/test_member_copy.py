"""The private copy of an archive member that V hands to $PAGER is gone
however the program ends while the pager runs: SIGTERM and SIGHUP end it,
Ctrl-C and Ctrl-\\ (typed, or sent to the program alone) are the pager's,
and a terminal that goes away ends it after the pager."""
import os
import signal
import shutil
import stat
import tempfile
import time
import zipfile

import ptylib
import tmuxlib

# The stand-in pager: tells where its copy is and reads a line from the
# terminal, which ends it (as does the terminal going away).
PAGER = """#!/bin/sh
printf '%%s\\n' "$2" > %(log)s
printf 'STAND-IN PAGER\\n'
read line
exit 0
"""


def packed_fixture(directory):
    plain = os.path.join(directory, "plain")
    os.mkdir(plain)
    tmuxlib.write_fixture(plain)
    with zipfile.ZipFile(os.path.join(directory, "COLL.ZIP"), "w") as z:
        for name in sorted(os.listdir(plain)):
            z.write(os.path.join(plain, name), name)
    shutil.rmtree(plain)


def setup(work, part):
    work = os.path.join(work, part)
    os.mkdir(work)
    log = os.path.join(work, "pager.log")
    pager = os.path.join(work, "stand-in-pager")
    with open(pager, "w") as f:
        f.write(PAGER % {"log": log})
    os.chmod(pager, stat.S_IRWXU)
    tmp = os.path.join(work, "tmp")
    os.mkdir(tmp)
    return pager, log, tmp


def copy_made(log, tmp):
    with open(log) as f:
        copy = f.read().strip()
    assert copy.startswith(tmp + "/brevadok-") and os.path.exists(copy), copy
    return copy


def open_pager(s, log):
    if os.path.exists(log):
        os.remove(log)
    s.wait_text("Sections")
    s.keys("Down", "Enter", "Enter", "Enter")
    s.wait_text("bell")
    s.keys("v")
    s.wait_for(lambda t: "STAND-IN PAGER" in t and os.path.exists(log), what="the pager")


def signals(binary, work):
    pager, log, tmp = setup(work, "signals")
    env = {"PAGER": pager, "TMPDIR": tmp}
    coll = os.path.join(work, "coll")
    os.mkdir(coll)
    packed_fixture(coll)
    # Signals that end the program: the copy goes with it.
    for sig in (signal.SIGTERM, signal.SIGHUP):
        with tmuxlib.Session(binary, 80, 25, cwd=coll, args=["COLL.ZIP"], env=env) as s:
            open_pager(s, log)
            copy_made(log, tmp)
            os.kill(s.pid(), sig)
            assert s.wait_exit() == 128 + sig, sig
            assert os.listdir(tmp) == [], (sig, os.listdir(tmp))
    # Ctrl-C and Ctrl-\ are the pager's; sent to the program alone they are
    # let pass while the pager runs. The copy goes once the pager ends.
    for keys, sig in (("C-c", signal.SIGINT), ("C-\\", signal.SIGQUIT), ("Enter", signal.SIGINT),
                      ("Enter", signal.SIGQUIT)):
        # The pane's shell outlives a Ctrl-\\ meant for the pager.
        with tmuxlib.Session(binary, 80, 25, cwd=coll, args=["COLL.ZIP"], env=env,
                             wrap="trap true QUIT; ") as s:
            open_pager(s, log)
            copy_made(log, tmp)
            if keys == "Enter":
                os.kill(s.pid(), sig)
                time.sleep(0.2)
            s.keys(keys)
            s.wait_for(lambda t: "bell" in t and "STAND-IN PAGER" not in t, what="the viewer")
            assert os.listdir(tmp) == [], (keys, sig, os.listdir(tmp))
            s.keys("M-x")
            assert s.wait_exit() == 0


def terminal_gone(binary, work):
    pager, log, tmp = setup(work, "gone")
    env = {"PAGER": pager, "TMPDIR": tmp}
    with ptylib.PtyRun(binary, fixture=packed_fixture, env=env, args=["COLL.ZIP"]) as run:
        run.wait_output(b"Sections")
        run.type(b"\x1b[B\r\r\r")
        run.wait_output(b"bell")
        run.type(b"v")
        run.wait_output(b"STAND-IN PAGER")
        copy_made(log, tmp)
        run.close_master()
        status, _, _ = run.wait_end(10)
        assert status == 128 + signal.SIGHUP, status
        assert os.listdir(tmp) == [], os.listdir(tmp)


def main(binary):
    work = tempfile.mkdtemp(prefix="brevadok-e2e-copy-")
    try:
        signals(binary, work)
        terminal_gone(binary, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


tmuxlib.run(main)
