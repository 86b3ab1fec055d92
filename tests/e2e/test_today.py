"""--today on the real binary: tabs and line numbers in the viewer, whole
files read (the search finds a line past 4095), messages, the hint for a
key with no meaning and for q in the lists, Esc leaving the find dialog
with nothing searched; q closing the viewer; and each option key saying
its new state on the status row. Without it a key with no meaning says
nothing and Esc empties the find field."""
import os
import time

import tmuxlib


def write_collection(directory):
    outline = [("Today", [("Files", [
        "* TABS.ASM     tabs",
        "* LONG.TXT     past line 4095",
    ])])]
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(tmuxlib.index_text(outline, ["| Today's defaults"]))
    with open(os.path.join(directory, "TABS.ASM"), "w") as f:
        f.write("start:\tmov\tax,1\n\tret\n")
    with open(os.path.join(directory, "LONG.TXT"), "w") as f:
        f.write(tmuxlib.numbered_lines("long", 5000))
        f.write("far_down_here\n")


HINT = "? for help, Alt-X or F10 to quit"


def status(s):
    return s.rows()[24]


def main(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=write_collection, args=["--today"]) as s:
        s.wait_text("Today")
        s.keys("z")
        s.wait_for(lambda t: t.split("\n")[24].startswith(" " + HINT), what="the hint")
        s.keys("Down")
        s.wait_for(lambda t: t.split("\n")[24].startswith(" Brevadok"), what="the bar back")
        s.keys("q")
        s.wait_for(lambda t: t.split("\n")[24].startswith(" " + HINT), what="q's hint")

        s.keys("Enter", "Enter", "Enter")
        rows = s.wait_text("start:  mov     ax,1").split("\n")
        assert rows[1].startswith("\u2551 1 start:  mov     ax,1"), rows[1]
        s.keys("t")
        s.wait_for(lambda t: t.split("\n")[24].startswith(" Tabs shown as they are"),
                   what="T's words")
        s.keys("q")
        s.wait_text("TABS.ASM")
        assert "Files" in s.rows()[14], s.screen()

        # Esc in the field: nothing searched, the bar back.
        s.keys("f")
        s.wait_text("Find:")
        s.text("far_down_here")
        s.keys("Escape")
        s.wait_for(lambda t: t.split("\n")[24].startswith(" Brevadok"), what="the dialog gone")
        time.sleep(0.3)
        assert "far_down_here" not in s.screen(), s.screen()
        # The whole file is read: the search reaches line 5001.
        s.find("far_down_here")
        screen = s.wait_text("far_down_here")
        assert "LONG.TXT" in screen.split("\n")[0], screen
        s.keys("n")
        s.wait_text("No more matches")
        s.keys("M-x")
        assert s.wait_exit() == 0

    # Without it: the screen of old for a key with no meaning; Esc empties the field.
    with tmuxlib.Session(binary, 80, 25, fixture=write_collection) as s:
        s.wait_text("Today")
        s.keys("z")
        time.sleep(0.3)
        assert status(s).startswith(" Brevadok"), status(s)
        s.keys("f")
        s.wait_text("Find:")
        s.text("x")
        s.keys("Escape")
        time.sleep(0.2)
        assert "Find:" in status(s), status(s)
        s.keys("Enter")
        s.wait_for(lambda t: t.split("\n")[24].startswith(" Brevadok"), what="the bar back")
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
