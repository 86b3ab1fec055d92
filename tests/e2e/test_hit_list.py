"""The hit list (&) on a collection of 2,000 files: it fills, shows the
count and the options on its frame, its rows are --grep's, End reaches the
last hit, Enter opens the viewer at it and Esc goes back to the list and
then to where & was pressed."""
import os
import subprocess

import tmuxlib

FILES = 2000


def write_fixture(directory):
    names = ["F%04d.C" % i for i in range(FILES)]
    listed = ["* %-12s generated" % n for n in names]
    outline = [("Large section", [("All files", listed)])]
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(tmuxlib.index_text(outline, ["| Large collection"]))
    for i, n in enumerate(names):
        lines = ["line %d of %s" % (k + 1, n) for k in range(40)]
        if i % 3 == 0:
            lines[4] = "the needle of %s" % n
            lines[16] = "another needle"
        with open(os.path.join(directory, n), "w") as f:
            f.write("\n".join(lines) + "\n")


def main(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=write_fixture) as s:
        expected = subprocess.run([binary, "--grep", "needle", "KORVELTA.NDX"], cwd=s.cwd,
                                  capture_output=True, text=True).stdout.splitlines()
        hits = 2 * len(range(0, FILES, 3))
        assert len(expected) == hits, len(expected)
        s.wait_text("Sections", timeout=20)
        s.keys("&")
        s.wait_text("Find:")
        s.text("needle")
        s.keys("Enter")
        s.wait_text("Case sensitive search ? (")
        s.keys("Enter")
        s.wait_text("Whole word search ? (")
        s.keys("Enter")
        done = "%d hits in %d files; case sensitive" % (hits, hits // 2)
        screen = s.wait_text(done, timeout=20)
        rows = screen.split("\n")
        assert "Hits: needle" in rows[0], rows[0]
        assert "Searching" not in rows[23], rows[23]
        for k in range(22):
            assert rows[1 + k][2:2 + len(expected[k])] == expected[k], (k, rows[1 + k])
        s.keys("End")
        last = s.wait_for(lambda t: expected[-1] in t, what="the last hit")
        assert tmuxlib.row_of(last, expected[-1]) == 22, last
        s.keys("Enter")
        viewer = s.wait_text("F1998.C")
        assert "another needle" in viewer.split("\n")[12], viewer
        s.keys("Escape")
        back = s.wait_text("Hits: needle")
        assert expected[-1] in back.split("\n")[22], back
        s.keys("Escape")
        s.wait_text("Sections")
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
