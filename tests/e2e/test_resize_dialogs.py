"""A resize while the find field, either question or a running search waits:
every capture is a sound screen (the old layout cut or padded, or the new
one, never rows of one width laid into rows of another), the dialog or
search goes on at the new status row, and the screen is laid out for the
new size by the time it ends; down to 1x1 and back."""
import time

import tmuxlib

EDGES = set("\u2554\u2557\u255a\u255d\u2551\u250c\u2510\u2514\u2518\u2502")  # corners, sides


def laid_out_for(screen, cols, rows):
    """Every frame corner and side stands in the first or the last of cols
    columns, within rows rows."""
    lines = screen.split("\n")
    for r, line in enumerate(lines):
        for c, ch in enumerate(line):
            if ch in EDGES and (c not in (0, cols - 1) or r >= rows):
                return False
    return True


def sound(screen, sizes):
    return any(laid_out_for(screen, c, r) for c, r in sizes)


def resize_and_watch(s, old, new, status_text):
    """Resizes from old to new; captures the pane until the new layout shows
    status_text on its last row, checking each capture on the way."""
    s.resize(*new)
    deadline = time.time() + 5
    while True:
        screen = s.screen()
        assert sound(screen, [old, new]), "garbled after %s -> %s:\n%s" % (old, new, screen)
        rows = screen.split("\n")
        if (laid_out_for(screen, *new) and len(rows) >= new[1] and status_text in rows[new[1] - 1]
                and len(rows[0].rstrip()) == new[0]):
            return screen
        if time.time() > deadline:
            raise AssertionError("no layout for %s with %r on its last row:\n%s" %
                                 (new, status_text, screen))
        time.sleep(0.02)


def tiny_and_back(s, size, status_text):
    s.resize(1, 1)
    time.sleep(0.15)
    s.resize(2, 3)
    time.sleep(0.15)
    return resize_and_watch(s, (2, 3), size, status_text)


def dialogs(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        s.keys("f")
        s.wait_text("Find:")
        s.text("nee")
        resize_and_watch(s, (80, 25), (100, 30), "Find: nee")
        s.text("dle")
        screen = s.wait_for(lambda t: "Find: needle" in t.split("\n")[29], what="typing goes on")
        assert "Find: needle" not in "".join(screen.split("\n")[:29]), "a second copy of the field"
        tiny_and_back(s, (80, 25), "Find: needle")
        s.keys("Enter")
        s.wait_for(lambda t: "Case sensitive search ? (Y/n)" in t.split("\n")[24],
                   what="the first question")
        resize_and_watch(s, (80, 25), (100, 30), "Case sensitive search ? (Y/n)")
        tiny_and_back(s, (100, 30), "Case sensitive search ? (Y/n)")
        s.keys("Enter")
        s.wait_for(lambda t: "Whole word search ? (y/N)" in t.split("\n")[29],
                   what="the second question on the new last row")
        resize_and_watch(s, (100, 30), (90, 28), "Whole word search ? (y/N)")
        s.keys("Enter")
        # The search ends in the viewer, laid out for 90x28.
        screen = s.wait_text("needle in the first file")
        rows = screen.split("\n")
        assert laid_out_for(screen, 90, 28) and len(rows[0].rstrip()) == 90, screen
        assert "Brevadok" in rows[27], screen
        s.keys("M-x")
        assert s.wait_exit() == 0


def search(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=tmuxlib.write_slow_search_fixture) as s:
        s.wait_text("Sections", timeout=20)
        s.find("absent-word", "Enter", "y")
        s.wait_text("Searching...")
        screen = resize_and_watch(s, (80, 25), (100, 30), "Searching...")
        row = screen.split("\n")[29]
        assert "(press ESC to abort search)" in row, row
        names = set()
        deadline = time.time() + 3
        while time.time() < deadline and len(names) < 2:
            row = s.screen().split("\n")[29]
            if "Searching..." in row:
                names.add(row[14:27].strip())
            time.sleep(0.02)
        assert len(names) >= 2, "the search did not go on at the new status row: %r" % names
        tiny_and_back(s, (80, 25), "Searching...")
        assert "Searching..." in s.screen(), "the search ended too soon for the test"
        s.tmux("send-keys", "-t", s.target, "Escape")
        screen = s.wait_for(lambda t: "Brevadok" in t.split("\n")[24], what="the status bar")
        assert laid_out_for(screen, 80, 25), screen
        s.keys("M-x")
        assert s.wait_exit() == 0


def main(binary):
    dialogs(binary)
    search(binary)


tmuxlib.run(main)
