"""The terminal going away without a hang-up signal (the session leader
ignores SIGHUP; the master is closed) ends the program within a second with
status 128 + SIGHUP, from every state, and it does not spin meanwhile."""
import signal

import ptylib
import tmuxlib

HANGUP = 128 + signal.SIGHUP


def waiting(run):
    run.wait_output(b"Sections")


def find_field(run):
    waiting(run)
    run.type(b"f")
    run.wait_output(b"Find:")


def question(run):
    find_field(run)
    run.type(b"needle\r")
    run.wait_output(b"Case sensitive search")


def searching(run):
    waiting(run)
    run.type(b"f")
    run.wait_output(b"Find:")
    run.type(b"absent-word\r")
    run.wait_output(b"Case sensitive search")
    run.type(b"\r")
    run.wait_output(b"Whole word search")
    run.type(b"y")
    run.wait_output(b"Searching...")
    run.mark()
    run.wait_output(b"\x1b[")  # frames go on coming: the search runs


def writing_a_frame(run):
    waiting(run)
    run.fill_terminal()


STATES = [
    ("waiting for a key", waiting, tmuxlib.write_fixture),
    ("in the find field", find_field, tmuxlib.write_fixture),
    ("at a yes/no question", question, tmuxlib.write_fixture),
    ("during a search", searching, tmuxlib.write_slow_search_fixture),
    ("blocked writing a frame", writing_a_frame, tmuxlib.write_fixture),
]


def main(binary):
    for what, reach, fixture in STATES:
        with ptylib.PtyRun(binary, fixture=fixture) as run:
            reach(run)
            before = run.cpu_seconds()
            run.close_master()
            status, cpu, waited = run.wait_end(3.0)
            print("%s: status %s after %.3f s, %.3f s of CPU" %
                  (what, status, waited, (cpu or 0) - before))
            assert status is not None, "%s: still running 3 s after the hang-up" % what
            assert status == HANGUP and not run.signalled, (what, status)
            assert waited < 1.0, (what, waited)
            assert cpu - before < 0.2, (what, cpu - before)


tmuxlib.run(main)
