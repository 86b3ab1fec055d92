"""The same walk under a terminal type that lets the program take short ways
to a frame (erasing runs of blanks with the background colour, deleting and
inserting lines, a scroll region, moves along a row) and under the same type
with all of those taken out of its description, so that the program writes
every changed cell at an absolute address: after every step tmux shows the
same text in the same colours in both."""
import os
import subprocess
import tempfile
import time

import tmuxlib

SHORT_WAYS = ["xterm-256color", "linux"]
TAKEN_OUT = ("bce@, csr@, il1@, dl1@, il@, dl@, ind@, ri@, indn@, rin@, ech@, el@, hpa@, vpa@, "
             "cuf@, cuf1@, cub1@, cr@, home@")


def plain_terminfo(directory):
    """Compiles plain-TERM for each TERM into directory (for TERMINFO)."""
    src = os.path.join(directory, "plain.src")
    with open(src, "w") as f:
        for term in SHORT_WAYS:
            f.write("plain-%s|%s writing every cell,\n\t%s, use=%s,\n" % (term, term, TAKEN_OUT, term))
    subprocess.run(["tic", "-x", "-o", directory, src], check=True, capture_output=True)


# Lists, the viewer scrolled by a line and by pages both ways, Notes and
# back.
STEPS = ["Down", "Enter", "Down", "Enter", "Enter", "Down", "Down", "Down", "PageDown", "Up",
         "PageUp", "End", "PageUp", "Home", "Escape", "F4", "Escape", "F1", "Up", "F3", "End",
         "Home"]


def cells(capture):
    """Each row as a list of (character, fg, bg), trailing blanks dropped:
    tmux leaves out the blanks at the end of a row, whatever their colour,
    when they were written, but not always when they were erased."""
    out = []
    for runs in tmuxlib.styled_rows(capture):
        row = [(ch, colours) for text, colours in runs for ch in text]
        norm = []
        for ch, (fg, bg) in row:
            # A blank's foreground is not seen.
            norm.append((ch, None if ch == " " else fg, bg))
        while norm and norm[-1][0] == " ":
            norm.pop()
        out.append(norm)
    while out and not out[-1]:
        out.pop()
    return out


def settled(session):
    """The pane once two looks in a row agree."""
    last = None
    for _ in range(40):
        time.sleep(0.05)
        shot = session.screen_colours()
        if shot == last:
            break
        last = shot
    return last


def main(binary):
    sessions = {}
    terminfo = tempfile.mkdtemp(prefix="brevadok-terminfo-")
    try:
        plain_terminfo(terminfo)
        for term in SHORT_WAYS:
            sessions[term] = tmuxlib.Session(binary, 80, 25, env={"TERM": term})
            sessions["plain-" + term] = tmuxlib.Session(
                binary, 80, 25, env={"TERM": "plain-" + term, "TERMINFO": terminfo})
        for s in sessions.values():
            s.wait_text("Sections")
        for key in ["(start)"] + STEPS:
            if key != "(start)":
                for s in sessions.values():
                    s.keys(key)
            for term in SHORT_WAYS:
                want = cells(settled(sessions["plain-" + term]))
                got = None
                for _ in range(60):
                    got = cells(sessions[term].screen_colours())
                    if got == want:
                        break
                    time.sleep(0.05)
                    # Either may still have been on its way.
                    want = cells(sessions["plain-" + term].screen_colours())
                if got != want:
                    for i, (g, w) in enumerate(zip(got + [[]] * 30, want + [[]] * 30)):
                        if g != w:
                            raise AssertionError("%s after %s: row %d differs:\n got %r\nwant %r" %
                                                 (term, key, i, g, w))
        for s in sessions.values():
            s.keys("M-x")
            assert s.wait_exit() == 0
    finally:
        for s in sessions.values():
            s.close()
        subprocess.run(["rm", "-rf", terminfo])


tmuxlib.run(main)
