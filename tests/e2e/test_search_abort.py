"""Esc stops a search through a large collection quickly; while it runs
the status row shows "Searching..." and the file names move on. The
collection is one on which a careless search of the files' bytes costs the
most: 2000 files of 4000 lines of 250 a's, searched for 71 a's and a b,
ignoring case."""
import os
import signal
import time

import tmuxlib

TEXT = "a" * 71 + "b"


def write_fixture(directory, files=40, entries=2000):
    names = ["F%04d.TXT" % i for i in range(files)]
    listed = ["* %-12s generated" % names[i % files] for i in range(entries)]
    outline = [("Large section", [("All files", listed)])]
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(tmuxlib.index_text(outline, ["| Large collection"]))
    body = ("a" * 250 + "\n") * 4000
    for n in names:
        with open(os.path.join(directory, n), "w") as f:
            f.write(body)


def start_search(s):
    """Finds TEXT ignoring case, not as a whole word; the screen once the
    search runs."""
    s.wait_text("Sections", timeout=20)
    s.find(TEXT, "n", "Enter")
    return s.wait_text("Searching...")


def main(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=write_fixture) as s:
        first = start_search(s)
        assert "(press ESC to abort search)" in first
        names = set()
        deadline = time.time() + 3
        while time.time() < deadline and len(names) < 3:
            row = s.screen().split("\n")[24]
            if "Searching..." in row:
                names.add(row[14:27].strip())
            time.sleep(0.05)
        assert len(names) >= 3, "file names on the status row did not move: %r" % names
        assert "Searching..." in s.screen(), "the search ended before Esc"
        # Straight to tmux, without the pause keys() takes after Esc, so the
        # clock covers only the program's reaction and tmux's round trips.
        started = time.time()
        s.tmux("send-keys", "-t", s.target, "Escape")
        stopped = s.wait_for(lambda t: "Brevadok" in t.split("\n")[24], timeout=2,
                             what="the status bar after Esc")
        took = time.time() - started
        # The program stops within 50 ms; the rest is room for a loaded CI
        # machine, still well short of a tenfold slowdown.
        print("Esc stopped the search in %.3f s" % took)
        assert took < 0.3, "Esc took %.3f s to stop the search" % took
        assert "Searching..." not in stopped, stopped
        s.keys("M-x")
        assert s.wait_exit() == 0

    # A signal that ends the program in the middle of a search, while files
    # are read ahead, still gives the terminal back and ends with 128 + it.
    for sig in (signal.SIGTERM, signal.SIGHUP):
        with tmuxlib.Session(binary, 80, 25, fixture=write_fixture) as s:
            start_search(s)
            os.kill(s.pid(), sig)
            assert s.wait_exit() == 128 + sig, sig
            assert "SHELL-SCREEN-MARK" in s.screen(), sig
            assert s.info("#{alternate_on}") == "0", sig


tmuxlib.run(main)
