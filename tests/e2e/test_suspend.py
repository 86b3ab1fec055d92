"""Ctrl-Z from an interactive shell: the program stops and gives the shell
its own screen and cursor back; fg draws the browser again as it was left,
with the cursor hidden, and Alt-X still ends it with status 0."""
import tmuxlib

FRAME_CHARS = "\u2554\u2557\u255a\u255d\u2551\u250c\u2510\u2514\u2518\u2502"


def at_prompt(screen):
    return screen.rstrip().endswith(tmuxlib.PROMPT.rstrip())


def main(binary):
    with tmuxlib.Session(binary, 80, 25, shell=True) as s:
        s.start_in_shell()
        s.wait_text("Sections")
        s.keys("Down")  # Beta section: its group shows in Groups
        s.wait_text("Odd bytes")

        s.keys("C-z")
        screen = s.wait_for(lambda t: "Stopped" in t and at_prompt(t), what="the job to stop")
        assert "Sections" not in screen and not any(c in screen for c in FRAME_CHARS), screen
        assert tmuxlib.PROMPT + "'%s'" % binary in screen, "the shell's own screen: " + screen
        assert s.info("#{alternate_on}") == "0", "still on the alternate screen"
        assert s.info("#{cursor_flag}") == "1", "the shell got no cursor back"

        s.text("fg")
        s.keys("Enter")
        screen = s.wait_for(lambda t: "Sections" in t and "Odd bytes" in t and "CTRL.TXT" in t,
                            what="the browser drawn again")
        rows = screen.split("\n")
        assert "Sections" in rows[0] and "Groups" in rows[7] and "Files" in rows[14], screen
        assert rows[24].startswith(" Brevadok"), rows[24]
        assert s.info("#{alternate_on}") == "1", "no alternate screen after fg"
        assert s.info("#{cursor_flag}") == "0", "cursor shown after fg"

        # Keys still reach it: Up goes back to the first section.
        s.keys("Up")
        s.wait_text("First group")
        s.keys("M-x")
        s.wait_for(lambda t: "Sections" not in t and at_prompt(t), what="the program to end")
        s.text('echo "BREVADOK-EXIT=$?"')
        s.keys("Enter")
        assert s.wait_exit() == 0
        assert s.info("#{cursor_flag}") == "1"


tmuxlib.run(main)
