"""The layout at 40x25 and at 80x50."""
import tmuxlib


def frame_rows(screen, corner):
    return [i for i, r in enumerate(screen.split("\n")) if r.startswith(corner)]


def main(binary):
    with tmuxlib.Session(binary, 40, 25) as s:
        screen = s.wait_text("Sections")
        rows = screen.split("\n")
        assert len(rows[0]) == 40 and rows[0].endswith("\u2557"), rows[0]
        assert rows[6].startswith("\u255a") and "Groups" in rows[7] and "Files" in rows[14]
        assert rows[23].startswith("\u2514"), rows[23]
        assert rows[24].startswith(" Brevadok"), rows[24]
        s.keys("M-x")
        assert s.wait_exit() == 0

    with tmuxlib.Session(binary, 80, 50) as s:
        screen = s.wait_text("Sections")
        rows = screen.split("\n")
        # Frames 1-14, 15-28, 29-49; the status bar on row 50.
        assert rows[13].startswith("\u255a"), rows[13]
        assert "Groups" in rows[14] and rows[27].startswith("\u2514")
        assert "Files" in rows[28] and rows[48].startswith("\u2514")
        assert "Brevadok" in rows[49]
        s.keys("Enter", "Enter", "Enter")
        screen = s.wait_text("one line 47 ")
        assert "one line 47 " in screen.split("\n")[47]
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
