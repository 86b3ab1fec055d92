"""--view FILE on a tree without an index: the file in the viewer at once,
its folder's outline behind it; Esc goes to Files with the file selected,
and Enter opens it again. A file given without --view is still an index."""
import os

import tmuxlib


def write_tree(directory):
    src = os.path.join(directory, "tree", "SRC")
    os.makedirs(os.path.join(src, "deep"))
    with open(os.path.join(directory, "tree", "MAIN.C"), "w") as f:
        f.write("/* The main program */\nint main;\n")
    with open(os.path.join(src, "A.ASM"), "w") as f:
        f.write("; first\n")
    with open(os.path.join(src, "KBD.ASM"), "w") as f:
        f.write("; Keyboard handler\nmov ax, 1\n")
    with open(os.path.join(src, "deep", "KBD.ASM"), "w") as f:
        f.write("; Another keyboard\n")


def main(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=write_tree,
                         args=["--view", "tree/SRC/KBD.ASM"]) as s:
        screen = s.wait_text("mov ax, 1")
        rows = screen.split("\n")
        assert "KBD.ASM" in rows[0] and "Sections" not in screen, screen
        s.keys("Escape")
        screen = s.wait_text("Files")
        assert "* KBD.ASM      Keyboard handler" in screen, screen
        assert "* A.ASM        first" in screen, screen
        # The outline is the folder's: its own files first, then its subfolder.
        assert "deep" in screen and "MAIN.C" not in screen, screen
        styled = tmuxlib.styled_rows(s.screen_colours())
        runs = [run for row in styled for run in row]
        selected = [colour for text, colour in runs if "KBD.ASM" in text]
        others = [colour for text, colour in runs if "A.ASM" in text and "KBD" not in text]
        assert selected and others and selected[-1] != others[-1], (selected, others)
        s.keys("Enter")
        s.wait_text("mov ax, 1")
        s.keys("M-x")
        assert s.wait_exit() == 0

    # Not a file: a message, and the terminal never taken.
    with tmuxlib.Session(binary, 80, 25, fixture=write_tree, args=["--view", "tree/SRC"]) as s:
        assert s.wait_exit() == 255
        assert "brevadok: --view: tree/SRC: not a regular file" in s.screen()

    # A directory without an index opens as its outline.
    with tmuxlib.Session(binary, 80, 25, fixture=write_tree, args=["tree"]) as s:
        screen = s.wait_text("Groups")
        assert "SRC" in screen and "MAIN.C" in screen and "The main program" in screen, screen
        s.keys("M-x")
        assert s.wait_exit() == 0

    # A source file given without --view is read as an index, as always.
    with tmuxlib.Session(binary, 80, 25, fixture=write_tree, args=["tree/MAIN.C"]) as s:
        assert s.wait_exit() == 255
        assert "Error: unexpected end of file" in s.screen()


tmuxlib.run(main)
