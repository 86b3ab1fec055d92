"""A source file with ESC, BEL and CSI bytes shows them as code page 437
glyphs; none of them reaches the terminal as a control."""
import tmuxlib


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        s.keys("Down", "Enter", "Enter", "Enter")
        screen = s.wait_text("bell")
        row = screen.split("\n")[1]
        # BEL is the bullet, ESC the left arrow, 9Bh the cent sign.
        assert "bell\u2022 esc\u2190[2J csi\u00a231m clear\u2190c end" in row, repr(row)
        assert "CTRL.TXT" in screen.split("\n")[0]
        assert "Brevadok" in screen.split("\n")[24], "the screen was not cleared"
        assert s.info("#{alternate_on}") == "1"
        s.keys("M-x")
        assert s.wait_exit() == 0
        assert "SHELL-SCREEN-MARK" in s.screen()


tmuxlib.run(main)
