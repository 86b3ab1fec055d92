"""The reading options on the real binary: from BREVADOK and the command
line (the later winning), an unknown option named, F10 to quit, and a
longer ESCDELAY for Esc followed by x."""
import os
import time

import tmuxlib


def write_collection(directory):
    outline = [("Reading", [("Files", [
        "* TABS.ASM     tabs",
        "* LONG.TXT     past line 4095",
    ])])]
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(tmuxlib.index_text(outline, ["| Reading options"]))
    with open(os.path.join(directory, "TABS.ASM"), "w") as f:
        f.write("start:\tmov\tax,1\n\tret\n")
    with open(os.path.join(directory, "LONG.TXT"), "w") as f:
        f.write(tmuxlib.numbered_lines("long", 7010))
        f.write("final_user_off\n")


def open_first_file(s):
    s.wait_text("Reading")
    s.keys("Enter", "Enter", "Enter")


def main(binary):
    # BREVADOK alone: tabs to multiples of 4 and the gutter.
    with tmuxlib.Session(binary, 80, 25, fixture=write_collection,
                         env={"BREVADOK": "--tabs=4 --line-numbers"}) as s:
        open_first_file(s)
        screen = s.wait_text("start:  mov ax,1")
        rows = screen.split("\n")
        assert rows[1].startswith("║ 1 start:  mov ax,1"), rows[1]
        assert rows[2].startswith("║ 2     ret"), rows[2]
        assert " 1/2 " in rows[23], rows[23]
        s.keys("F10")
        assert s.wait_exit() == 0

    # --regex from BREVADOK: the field says Regex:, a pattern finds the
    # line, a pattern that does not compile says why and comes back.
    with tmuxlib.Session(binary, 80, 25, fixture=write_collection,
                         env={"BREVADOK": "--regex"}) as s:
        s.wait_text("Reading")
        s.keys("f")
        s.wait_text("Regex:")
        s.text("(mov")
        s.keys("Enter")
        s.wait_text("bad pattern: missing )")
        s.text(")\\s+ax,[0-9]")
        screen = s.wait_text("Regex: (mov)\\s+ax,[0-9]")
        s.keys("Enter", "Enter", "Enter")
        screen = s.wait_text("start:")
        assert "TABS.ASM" in screen.split("\n")[0], screen
        s.keys("F10")
        assert s.wait_exit() == 0

    # The command line after BREVADOK wins; --whole-files finds line 7011.
    with tmuxlib.Session(binary, 80, 25, fixture=write_collection,
                         env={"BREVADOK": "--tabs=4 --line-numbers"},
                         args=["--no-line-numbers", "--tabs", "--whole-files", "--quick-find",
                               "--messages", "KORVELTA.NDX"]) as s:
        open_first_file(s)
        screen = s.wait_text("start:  mov     ax,1")
        assert screen.split("\n")[1].startswith("║ start:  mov     ax,1"), screen
        s.keys("Escape")
        s.wait_text("TABS.ASM")
        s.keys("f")
        s.wait_text("Find:")
        s.text("final_user_off")
        s.keys("Enter")  # quick find: no questions
        screen = s.wait_text("final_user_off")
        assert "LONG.TXT" in screen.split("\n")[0], screen
        s.keys("n")
        s.wait_text("No more matches")
        s.keys("M-x")
        assert s.wait_exit() == 0

    # Without --whole-files the search does not reach it, and says nothing.
    with tmuxlib.Session(binary, 80, 25, fixture=write_collection) as s:
        s.wait_text("Reading")
        s.find("final_user_off")
        time.sleep(0.5)
        screen = s.wait_text("Enter-Select")
        assert "final_user_off" not in screen and "Sections" in screen, screen
        s.keys("F10")
        assert s.wait_exit() == 0

    # An unknown option is named, on the command line and in BREVADOK (on a
    # screen tall enough for the forms and the options listed after it).
    for env, args, message in [
            ({}, ["--frob", "KORVELTA.NDX"], "brevadok: unknown option --frob"),
            ({"BREVADOK": "--tabs=0"}, [], "brevadok: option --tabs=0 (in BREVADOK) wants a tab width"),
    ]:
        # Tall enough for the message, the forms and the options after it.
        with tmuxlib.Session(binary, 80, 50, fixture=write_collection, env=env, args=args) as s:
            assert s.wait_exit() == 255
            assert message in s.screen(), s.screen()

    # ESCDELAY of 600 ms: Esc and x 300 ms apart are still Alt-X.
    with tmuxlib.Session(binary, 80, 25, fixture=write_collection,
                         env={"ESCDELAY": "600"}) as s:
        s.wait_text("Reading")
        s.tmux("send-keys", "-t", s.target, "Escape")
        time.sleep(0.3)
        s.tmux("send-keys", "-t", s.target, "x")
        assert s.wait_exit() == 0
    # The default of 25 ms: the same keys are Esc, then x, and it goes on.
    with tmuxlib.Session(binary, 80, 25, fixture=write_collection) as s:
        s.wait_text("Reading")
        s.tmux("send-keys", "-t", s.target, "Escape")
        time.sleep(0.3)
        s.tmux("send-keys", "-t", s.target, "x")
        time.sleep(0.5)
        assert s.exit_status() is None, s.screen()
        s.keys("F10")
        assert s.wait_exit() == 0


tmuxlib.run(main)
