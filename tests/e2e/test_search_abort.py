"""Esc stops a search through a large collection quickly; while it runs
the status row shows "Searching..." and the file names move on."""
import time

import tmuxlib


def main(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=tmuxlib.write_large_fixture) as s:
        s.wait_text("Sections", timeout=20)
        s.keys("f")
        s.wait_text("Find:")
        s.text("absent-word")
        s.keys("Enter")
        s.wait_text("Case sensitive search ? (")
        s.keys("Enter")
        s.wait_text("Whole word search ? (")
        s.keys("Enter")
        first = s.wait_text("Searching...")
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
        s.keys("Escape")
        started = time.time()
        s.wait_for(lambda t: "Searching..." not in t, timeout=2, what="the search to stop")
        # tmux's capture adds its own delay; the program stops within 50 ms.
        assert time.time() - started < 1.0
        assert "Brevadok" in s.screen().split("\n")[24]
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
