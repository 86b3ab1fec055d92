"""The same walk under each common TERM: first screen, Sections to Groups
to Files to the viewer, scrolling, Notes and back, F1, and Alt-X with
status 0. tmux takes whatever sequences the terminal type names, so each
TERM's own strings (cursor, alternate screen, keys) are exercised. On the
terminals without colours the selection bar shows in every window."""
import tmuxlib

# The Linux console has no alternate screen; the others switch to one.
TERMS = [("xterm-256color", True), ("screen-256color", True), ("tmux-256color", True),
         ("linux", False)]

TOP_FOCUSED, TOP_PLAIN = "\u2554", "\u250c"


def row(screen, i):
    return screen.split("\n")[i]


def walk(binary, term, alternate):
    def expect(s, predicate, what):
        return s.wait_for(predicate, what="%s: %s" % (term, what))

    def focused_at(top):
        return lambda t: row(t, top).startswith(TOP_FOCUSED)

    def viewer_from(first, last=None):
        def shown(t):
            return (row(t, 1).startswith("\u2551 %s " % first) and
                    (last is None or row(t, 22).startswith("\u2551 %s " % last)))
        return shown

    with tmuxlib.Session(binary, 80, 25, env={"TERM": term}) as s:
        screen = s.wait_text("Sections")
        rows = screen.split("\n")
        assert rows[0].startswith(TOP_FOCUSED) and "Sections" in rows[0], (term, rows[0])
        assert rows[7].startswith(TOP_PLAIN) and "Groups" in rows[7], (term, rows[7])
        assert rows[14].startswith(TOP_PLAIN) and "Files" in rows[14], (term, rows[14])
        assert "Alpha section" in rows[1] and "First group" in rows[8], (term, screen)
        assert "ONE.TXT" in rows[15], (term, rows[15])
        assert rows[24].startswith(" Brevadok") and "AltX-Quit" in rows[24], (term, rows[24])
        assert s.info("#{alternate_on}") == ("1" if alternate else "0"), term
        assert s.info("#{cursor_flag}") == "0", "%s: cursor shown while browsing" % term

        s.keys("Enter")
        screen = expect(s, focused_at(7), "focus on Groups")
        assert row(screen, 0).startswith(TOP_PLAIN), (term, row(screen, 0))
        s.keys("Enter")
        screen = expect(s, focused_at(14), "focus on Files")
        assert row(screen, 7).startswith(TOP_PLAIN), (term, row(screen, 7))
        s.keys("Enter")
        screen = expect(s, viewer_from("one line 1", "one line 22"), "ONE.TXT in the viewer")
        assert "ONE.TXT" in row(screen, 0) and row(screen, 0).startswith(TOP_FOCUSED), term

        s.keys("Down")
        expect(s, viewer_from("one line 2", "one line 23"), "Down")
        s.keys("PageDown")
        expect(s, viewer_from("one line 24", "one line 45"), "PgDn")
        s.keys("End")
        expect(s, viewer_from("one tail line 19", "one tail line 40"), "End")
        s.keys("Home")
        expect(s, viewer_from("one line 1", "one line 22"), "Home")

        s.keys("F4")
        screen = expect(s, lambda t: "Notes" in row(t, 0), "Notes")
        assert "Notes of the e2e collection" in screen, (term, screen)
        s.keys("Escape")
        expect(s, viewer_from("one line 1", "one line 22"), "Esc back to the viewer")

        s.keys("F1")
        screen = expect(s, lambda t: focused_at(0)(t) and "Sections" in row(t, 0),
                        "F1 to Sections")
        assert "ONE.TXT" in row(screen, 15) and row(screen, 14).startswith(TOP_PLAIN), term
        assert s.info("#{cursor_flag}") == "0", term

        s.keys("M-x")
        assert s.wait_exit() == 0, term
        assert s.info("#{alternate_on}") == "0", term
        assert s.info("#{cursor_flag}") == "1", "%s: cursor not given back" % term
        # Without an alternate screen the frames are cleared away instead.
        screen = s.screen()
        assert "Sections" not in screen and "\u2551" not in screen, (term, screen)
        if alternate:
            assert "SHELL-SCREEN-MARK" in screen, (term, screen)


def video_of(capture, row, needle):
    """(reverse, underline) of the first character of needle on a row of a
    capture-pane -e screen; tmux carries attributes from row to row."""
    reverse = underline = False
    for i, line in enumerate(capture.split("\n")):
        pos = 0
        text = ""
        marks = []
        for m in tmuxlib.SGR.finditer(line):
            text += line[pos:m.start()]
            marks.append((len(text), m.group(1)))
            pos = m.end()
        text += line[pos:]
        at = text.find(needle) if i == row else -1
        for where, params in marks:
            if at >= 0 and where > at:
                break
            for p in (params.split(";") if params else ["0"]):
                p = int(p or 0)
                if p == 0:
                    reverse = underline = False
                elif p in (4, 24):
                    underline = p == 4
                elif p in (7, 27):
                    reverse = p == 7
        if i == row:
            assert at >= 0, (needle, text)
            return reverse, underline
    raise AssertionError("no row %d" % row)


def monochrome_bar(binary, term):
    """Without colours the Sections and Groups windows are in reverse video
    and their selection bar is underlined as well."""
    with tmuxlib.Session(binary, 80, 25, env={"TERM": term}) as s:
        s.wait_text("Sections")
        capture = s.screen_colours()
        assert video_of(capture, 1, "Alpha section") == (True, True), (term, capture)
        assert video_of(capture, 2, "Beta section") == (True, False), (term, capture)
        s.keys("Enter")
        s.wait_for(lambda t: row(t, 7).startswith(TOP_FOCUSED), what="%s: Groups" % term)
        capture = s.screen_colours()
        assert video_of(capture, 8, "First group") == (True, True), (term, capture)
        assert video_of(capture, 9, "Second group") == (True, False), (term, capture)
        s.keys("M-x")
        assert s.wait_exit() == 0, term


def main(binary):
    for term, alternate in TERMS:
        walk(binary, term, alternate)
    for term in ("vt100", "xterm-mono"):
        monochrome_bar(binary, term)


tmuxlib.run(main)
