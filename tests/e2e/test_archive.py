"""A collection read straight from its ZIP archive: the fixture collection
packed with Python's zipfile shows the same first screen, viewer, Notes and
find and next matches as the unpacked directory; a member named by path
opens; arguments that reach no index give the loader's message and 255."""
import os
import shutil
import tempfile
import zipfile

import tmuxlib


def pack(directory, archive, folder=""):
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(directory)):
            z.write(os.path.join(directory, name), folder + name)


def ask(s, text):
    s.keys("f")
    s.wait_text("Find:")
    s.text(text)
    s.keys("Enter")
    s.wait_text("Case sensitive search ? (")
    s.keys("Enter")
    s.wait_text("Whole word search ? (")
    s.keys("n")


def last_row_is_status_bar(t):
    rows = t.split("\n")
    return len(rows) > 24 and "Brevadok" in rows[24]


# Each step: the keys, then the text that shows the step is done.
STEPS = [
    ((), "Sections"),
    (("Enter", "Enter", "Enter"), "one line 1 "),
    (("Escape", "F4"), "Notes of the e2e collection"),
    (("Escape",), "It has a description line."),
    ("find", "needle in the first file"),
    (("n",), "needles are not whole words"),
    (("n",), "the needle again"),
]


def walk(s, expected=None):
    """The screen after each step; with expected, waits for each to match."""
    screens = []
    for i, (keys, done) in enumerate(STEPS):
        if keys == "find":
            ask(s, "needle")
        else:
            s.keys(*keys)
        if expected is None:
            screen = s.wait_for(lambda t: done in t and last_row_is_status_bar(t), what=repr(done))
        else:
            want = expected[i]
            try:
                screen = s.wait_for(lambda t: t == want, what="step %d as from the directory" % i)
            except AssertionError as e:
                raise AssertionError("%s\nexpected:\n%s" % (e, want))
        screens.append(screen)
    s.keys("M-x")
    assert s.wait_exit() == 0
    return screens


def main(binary):
    work = tempfile.mkdtemp(prefix="brevadok-e2e-zip-")
    plain = os.path.join(work, "plain")
    packed = os.path.join(work, "packed")
    os.mkdir(plain)
    os.mkdir(packed)
    tmuxlib.write_fixture(plain)
    pack(plain, os.path.join(packed, "COLL.ZIP"))
    pack(plain, os.path.join(packed, "NESTED.ZIP"), folder="dos/src/")
    os.rename(os.path.join(plain, "KORVELTA.NDX"), os.path.join(plain, "OTHER.NDX"))
    pack(plain, os.path.join(packed, "OTHER.ZIP"), folder="sub/")
    os.rename(os.path.join(plain, "OTHER.NDX"), os.path.join(plain, "KORVELTA.NDX"))
    with open(os.path.join(packed, "COLL.ZIP"), "rb") as f:
        whole = f.read()
    with open(os.path.join(packed, "CUT.ZIP"), "wb") as f:
        f.write(whole[:len(whole) // 2])
    with zipfile.ZipFile(os.path.join(packed, "TWO.ZIP"), "w") as z:
        z.writestr("A.NDX", "| +++ A\n")
        z.writestr("B.NDX", "| +++ B\n")
    with open(os.path.join(packed, "FAKE.ZIP"), "wb") as f:
        f.write(b"PK\x03\x04" + bytes(range(256)) * 8)

    with tmuxlib.Session(binary, 80, 25, cwd=plain) as s:
        s.wait_text("Sections")
        from_dir = walk(s)

    # The directory the program runs in holds nothing but the archives, so
    # every source file shown comes from the archive.
    # OTHER.ZIP has no KORVELTA.NDX, but a single .NDX member.
    for args in (["COLL.ZIP"], ["NESTED.ZIP"], ["OTHER.ZIP"], ["OTHER.ZIP/sub/OTHER.NDX"]):
        with tmuxlib.Session(binary, 80, 25, cwd=packed, args=args) as s:
            walk(s, from_dir)

    for arg in ["TWO.ZIP", "COLL.ZIP/MISSING.NDX", "COLL.ZIP/", "MISSING.ZIP/KORVELTA.NDX",
                "CUT.ZIP", "FAKE.ZIP", "FAKE.ZIP/KORVELTA.NDX"]:
        with tmuxlib.Session(binary, 80, 25, cwd=packed, args=[arg]) as s:
            assert s.wait_exit() == 255, arg
            screen = s.screen()
            assert "Error: can't read index file %s\n" % arg in screen, (arg, screen)
            assert "Sections" not in screen, arg

    shutil.rmtree(work, ignore_errors=True)


tmuxlib.run(main)
