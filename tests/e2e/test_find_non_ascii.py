"""Characters beyond ASCII typed into the find field reach it and are found:
alpha (code page 437 E0h, which the keyboard read must not take for the
prefix of a cursor key), sharp s, e acute, n tilde, the pound sign; the
cursor keys still work in the field after them."""
import os

import tmuxlib

MARK = (97, 44)  # the viewer's mark colour

OUTLINE = [("Letters", [("Beyond ASCII", ["* GREEK.TXT    code page 437 text"])])]
# Code page 437: E0h alpha, E1h sharp s, 82h e acute, A4h n tilde, 9Ch pound.
GREEK = (b"plain line\n" b"the word x\xe0y\xe1z stands here\n" b"a caf\x82 for the se\xa4or\n"
         b"it costs \x9c5 today\n" b"last line x\xe0yz\n")


def fixture(directory):
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(tmuxlib.index_text(OUTLINE, ["| Notes"]))
    with open(os.path.join(directory, "GREEK.TXT"), "wb") as f:
        f.write(GREEK)


def marked(s):
    """The rows' texts shown in the mark colour."""
    out = []
    for line in tmuxlib.styled_rows(s.screen_colours()):
        text = "".join(t for t, colours in line if colours == MARK).strip()
        if text:
            out.append(text)
    return out


def find(s, typed_keys, shown):
    s.keys("f")
    s.wait_text("Find:")
    for k in typed_keys:
        if k.startswith("key:"):
            s.keys(k[4:])
        else:
            s.text(k)
    s.wait_for(lambda t: ("Find: " + shown) in t.split("\n")[24], what="the field holding " + shown)
    s.keys("Enter")
    s.wait_text("Case sensitive search ? (")
    s.keys("Enter")
    s.wait_text("Whole word search ? (")
    s.keys("Enter")
    s.wait_for(lambda t: marked(s) == [shown], what="%s found and marked" % shown)


def main(binary):
    with tmuxlib.Session(binary, 80, 25, fixture=fixture) as s:
        s.wait_text("Sections")
        for term in ("x\u03b1y\u00dfz", "caf\u00e9", "se\u00f1or", "\u00a35"):
            find(s, [term], term)
            s.keys("Escape")  # back to the lists: the next find starts at the top
            # F right after Esc would read as Alt-F: wait for the lists first.
            s.wait_text("Groups")
        # A cursor key right after alpha is not swallowed by it.
        find(s, ["x\u03b1z", "key:Left", "y"], "x\u03b1yz")
        assert "last line x\u03b1yz" in s.screen()
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
