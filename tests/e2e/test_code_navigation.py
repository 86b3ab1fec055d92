"""Code navigation on the real terminal, on a generated collection of
assembly (read by the table's own scanner): Tab puts the word cursor on a
called name, Ctrl-] jumps to its definition in another file, Backspace
comes back through the jumps; --tag opens the browser at a definition."""
import os

import tmuxlib

FILES = 300


def write_fixture(directory):
    names = ["F%04d.ASM" % i for i in range(FILES)]
    listed = ["* %-12s generated" % n for n in names]
    outline = [("Assembly", [("All files", listed)])]
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(tmuxlib.index_text(outline, ["| Generated assembly"]))
    for i, n in enumerate(names):
        lines = ["Proc_%04d PROC NEAR" % i,
                 "\tcall Proc_%04d" % ((i + 1) % FILES),
                 "\tret",
                 "Proc_%04d ENDP" % i]
        with open(os.path.join(directory, n), "w") as f:
            f.write("\r\n".join(lines) + "\r\n")


def title_of(screen):
    return screen.split("\n")[0]


def main(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=write_fixture) as s:
        s.wait_text("Sections", timeout=20)
        s.keys("Enter", "Enter", "Enter")
        s.wait_for(lambda t: "F0000.ASM" in title_of(t), what="the viewer of F0000.ASM")
        # Proc_0000, PROC, NEAR, call, Proc_0001.
        s.keys("Tab", "Tab", "Tab", "Tab", "Tab", "C-]")
        first = s.wait_for(lambda t: "F0001.ASM" in title_of(t), what="the jump to F0001.ASM",
                           timeout=20)
        assert "Proc_0001 PROC NEAR" in first.split("\n")[1], first
        # The cursor stands on the name jumped to: PROC, NEAR, call, Proc_0002.
        s.keys("Tab", "Tab", "Tab", "Tab", "C-]")
        s.wait_for(lambda t: "F0002.ASM" in title_of(t), what="the jump to F0002.ASM")
        s.keys("BSpace")
        s.wait_for(lambda t: "F0001.ASM" in title_of(t), what="back in F0001.ASM")
        s.keys("BSpace")
        s.wait_for(lambda t: "F0000.ASM" in title_of(t), what="back in F0000.ASM")
        s.keys("BSpace")
        s.wait_text("No jump to go back from")
        s.keys("M-x")
        assert s.wait_exit() == 0

    with tmuxlib.Session(binary, 80, 25, fixture=write_fixture,
                         args=("--tag", "proc_0150", "KORVELTA.NDX")) as s:
        screen = s.wait_for(lambda t: "F0150.ASM" in title_of(t), what="--tag's definition",
                            timeout=20)
        assert "Proc_0150 PROC NEAR" in screen, screen
        s.keys("BSpace")
        s.wait_text("Sections")
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
