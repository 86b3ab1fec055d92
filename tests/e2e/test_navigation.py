"""Sections to Groups to Files to the viewer and back with Esc; Notes with
F4; the cursor keys in the viewer."""
import tmuxlib


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        s.keys("Enter")  # focus to Groups
        s.keys("Down")   # Second group
        s.wait_for(lambda t: "THREE.TXT" in t and "ONE.TXT" not in t, what="Files of the second group")
        s.keys("Up")
        s.wait_text("ONE.TXT")
        s.keys("Enter", "Enter")  # Files, then open ONE.TXT
        screen = s.wait_text("one line 1 ")
        rows = screen.split("\n")
        assert "ONE.TXT" in rows[0], rows[0]
        assert "one line 22" in rows[22], rows[22]
        s.keys("Down")
        rows = s.wait_for(lambda t: t.split("\n")[1].find("one line 2 ") >= 0, what="one-line scroll").split("\n")
        assert "one line 23" in rows[22], rows[22]
        s.keys("PageDown")
        s.wait_for(lambda t: "one line 2 " not in t, what="page down")
        s.keys("Home")
        s.wait_text("one line 1 ")
        s.keys("Escape")
        screen = s.wait_text("Sections")
        assert "Files" in screen and "ONE.TXT" in screen

        s.keys("F4")
        screen = s.wait_text("Notes of the e2e collection")
        assert "Notes" in screen.split("\n")[0]
        assert "Second line of the notes" in screen
        s.keys("Escape")
        s.wait_text("Sections")

        # Beta section: its file.
        s.keys("F1", "Down")
        s.wait_text("Odd bytes")
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
