"""Reading on the real binary: --wrap with tabs and line numbers and S
turning it off, go to a line with : and G, Ctrl-S finding a file by name
(the terminal's flow control does not take it), and --remember keeping the
find history in $XDG_STATE_HOME for the next run."""
import os
import tempfile

import tmuxlib


def write_collection(directory):
    outline = [("Reading", [("Wrapped", [
        "* WIDE.C       long lines",
        "   tabs and a line of 150 characters",
    ])]), ("Disks", [("Format", [
        "* FORMAT.C     formats a disk",
    ])])]
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(tmuxlib.index_text(outline, ["| Reading keys"]))
    with open(os.path.join(directory, "WIDE.C"), "w") as f:
        f.write("short\n" + "".join("%d" % (i % 10) for i in range(150)) + "\n")
        f.write("\tx\n")
        f.write(tmuxlib.numbered_lines("more", 60))
    with open(os.path.join(directory, "FORMAT.C"), "w") as f:
        f.write("checks the drive letter\n")


def main(binary):
    digits = "".join("%d" % (i % 10) for i in range(150))
    # 60 columns: 58 inside the frame, a blank, a gutter of three (two
    # digits and a blank): 54 characters a row.
    with tmuxlib.Session(binary, 60, 20, fixture=write_collection,
                         args=["--wrap", "--line-numbers", "--tabs"]) as s:
        s.wait_text("Reading")
        s.keys("Enter", "Enter", "Enter")
        rows = s.wait_text("short").split("\n")
        assert rows[1].startswith("║  1 short "), rows[1]
        assert rows[2].startswith("║  2 " + digits[:54] + "║"), rows[2]
        assert rows[3].startswith("║  + " + digits[54:108] + "║"), rows[3]
        assert rows[4].startswith("║  + " + digits[108:] + " "), rows[4]
        assert rows[5].startswith("║  3         x "), rows[5]
        # Go to line 40 with ":", to the last page past the end with "G".
        s.keys(":")
        s.wait_text("Line:")
        s.text("40")
        s.keys("Enter")
        rows = s.wait_text("║ 40 more line 37").split("\n")
        assert rows[1].startswith("║ 40 more line 37 "), rows[1]
        s.keys("G")
        s.wait_text("Line:")
        s.text("9999")
        s.keys("Enter")
        rows = s.wait_text("more line 60").split("\n")
        assert rows[17].startswith("║ 63 more line 60 "), rows[17]
        # S: the lines of old, one row each, sideways scrolling back.
        s.keys("Home", "s")
        rows = s.wait_for(lambda t: t.split("\n")[3].startswith("║  3         x"),
                          what="unwrapped").split("\n")
        assert rows[2].startswith("║  2 " + digits[:54] + "║"), rows[2]
        s.keys("Right")
        rows = s.wait_text("║  2 " + digits[8:62]).split("\n")
        s.keys("F10")
        assert s.wait_exit() == 0

    with tempfile.TemporaryDirectory() as state:
        env = {"XDG_STATE_HOME": state}
        history = os.path.join(state, "brevadok", "history")
        # Ctrl-S in Files: the file in another section; a search remembered.
        with tmuxlib.Session(binary, 80, 25, fixture=write_collection, env=env,
                             args=["--remember"]) as s:
            s.wait_text("Reading")
            s.keys("F3", "C-s")
            s.wait_text("Name:")
            s.text("format")
            s.wait_text("Name: format")
            s.keys("Enter")
            screen = s.wait_text("FORMAT.C     formats a disk")
            assert "WIDE.C" not in screen, screen
            s.find("drive letter")
            s.wait_text("FORMAT.C")
            s.wait_for(lambda t: os.path.exists(history), what="the history file")
            s.keys("F10")
            assert s.wait_exit() == 0
        with open(history) as f:
            assert f.read() == "drive letter\n"
        assert os.listdir(os.path.dirname(history)) == ["history"]
        # The next run brings it back with Up.
        with tmuxlib.Session(binary, 80, 25, fixture=write_collection, env=env,
                             args=["--remember"]) as s:
            s.wait_text("Reading")
            s.keys("f")
            s.wait_text("Find:")
            s.keys("Up")
            s.wait_text("Find: drive letter")
            s.keys("Escape", "Enter")
            s.wait_text("Enter-Select")
            s.keys("F10")
            assert s.wait_exit() == 0
        # Without --remember nothing is read or written.
        with tmuxlib.Session(binary, 80, 25, fixture=write_collection, env=env) as s:
            s.wait_text("Reading")
            s.find("more line 5")
            s.wait_text("more line 5")
            s.keys("F10")
            assert s.wait_exit() == 0
        with open(history) as f:
            assert f.read() == "drive letter\n"


tmuxlib.run(main)
