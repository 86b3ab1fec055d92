"""Mouse reports that reach the real binary although it asked for none
(xterm's SGR form and the classic X10 one) change nothing on the screen:
their bytes never turn into keys. The X10 reports here hold the letters
F, L and T, which as keys would open the find dialog or switch an option
on."""
import time

import tmuxlib

REPORTS = [
    b"\x1b[<0;10;5M", b"\x1b[<0;10;5m", b"\x1b[<64;3;3M", b"\x1b[<35;7;8M",
    b"\x1b[M F!", b"\x1b[M#F!", b"\x1b[ML!!", b"\x1b[MaT!",
]


def send_reports(s):
    for report in REPORTS:
        s.tmux("send-keys", "-t", s.target, "-H", *("%02x" % b for b in report))
        time.sleep(0.03)


def unchanged_after_reports(s, what):
    before = s.screen()
    send_reports(s)
    # Time for a frame, had anything been drawn.
    time.sleep(0.3)
    after = s.screen()
    assert after == before, "%s changed:\n%s\n---\n%s" % (what, before, after)


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        unchanged_after_reports(s, "the outline")
        # The keys after the reports act as ever.
        s.keys("Enter", "Enter", "Enter")
        s.wait_text("one line 1 ")
        unchanged_after_reports(s, "the viewer")
        s.keys("?")
        s.wait_text("this help")  # the help's own line, on its first page
        unchanged_after_reports(s, "the help window")
        s.keys("Escape")
        s.wait_for(lambda t: "this help" not in t, what="the help closed")
        s.keys("Down")
        rows = s.wait_for(lambda t: "one line 2 " in t.split("\n")[1], what="one-line scroll").split("\n")
        assert "1 " not in rows[1][:4], rows[1]
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
