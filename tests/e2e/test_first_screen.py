"""The first screen at 80x25: the three frames with their titles, the
status bar, and Alt-X giving the shell's screen back with status 0."""
import tmuxlib


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        screen = s.screen()
        assert s.info("#{pane_height}") == "25"
        rows = screen.split("\n")
        assert rows[-1] == "" and len(rows) == 26, "%d rows: %r" % (len(rows) - 1, rows)
        assert rows[24].startswith(" Brevadok"), rows[24]
        assert rows[0].startswith("\u2554") and rows[0].rstrip().endswith("\u2557"), rows[0]
        assert "Sections" in rows[0]
        assert "Groups" in rows[7] and rows[7].startswith("\u250c"), rows[7]
        assert "Files" in rows[14], rows[14]
        assert rows[6].startswith("\u255a"), rows[6]
        assert rows[23].startswith("\u2514"), rows[23]
        assert "Alpha section" in rows[1] and "Beta section" in rows[2]
        assert "First group" in rows[8] and "Second group" in rows[9]
        assert "ONE.TXT" in rows[15] and "It has a description line." in rows[16]
        assert "Brevadok" in rows[24] and "AltX-Quit" in rows[24], rows[24]
        # Titles centred in the top border.
        assert abs(rows[0].index("Sections") - (80 - len(" Sections ")) // 2) <= 2
        assert s.info("#{alternate_on}") == "1"
        assert s.info("#{cursor_flag}") == "0", "cursor hidden while browsing"

        s.keys("M-x")
        status = s.wait_exit()
        assert status == 0, status
        screen = s.screen()
        assert "SHELL-SCREEN-MARK" in screen, screen
        assert "Sections" not in screen
        assert s.info("#{alternate_on}") == "0"
        assert s.info("#{cursor_flag}") == "1"
        assert s.info("#{keypad_cursor_flag}") == "0"


tmuxlib.run(main)
