"""Find with its two questions: the match centred in the viewer and shown
in the mark colour; N to the next match; the options change the result."""
import tmuxlib

MARK = (97, 44)  # bright white on blue, the viewer's mark colour


def highlighted(s, row, word):
    """The text shown in the mark colour on a screen row."""
    line = tmuxlib.styled_rows(s.screen_colours())[row]
    marked = "".join(t for t, colours in line if colours == MARK)
    return marked.strip() == word, line


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        s.find("needle", "Enter", "Enter")  # case sensitive yes, whole word no
        screen = s.wait_text("needle in the first file")
        rows = screen.split("\n")
        assert "ONE.TXT" in rows[0], rows[0]
        # Line 61 of ONE.TXT, centred: 11 rows below the top line of the view.
        assert "needle in the first file" in rows[12], screen
        assert "one line 50 " in rows[1], rows[1]
        ok, line = highlighted(s, 12, "needle")
        assert ok, repr(line)
        assert "Brevadok" in rows[24], "status bar back after the search"

        s.keys("n")
        screen = s.wait_text("needles are not whole words")
        rows = screen.split("\n")
        assert "TWO.TXT" in rows[0], rows[0]
        assert "needles are not whole words" in rows[3], screen
        ok, line = highlighted(s, 3, "needle")
        assert ok, repr(line)

        # Not case sensitive, whole words only: from the top of the view.
        s.find("needle", "n", "y")
        s.wait_for(lambda t: highlighted(s, 2, "Needle")[0], what="Needle highlighted")
        assert "a Needle with a capital" in s.screen().split("\n")[2]

        s.keys("n")
        s.wait_for(lambda t: highlighted(s, 12, "needle")[0], what="the needle again")
        assert "the needle again" in s.screen().split("\n")[12]

        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
