"""A collection read straight from its ZIP archive: the fixture collection
packed with Python's zipfile shows the same first screen, viewer, Notes and
find and next matches as the unpacked directory; a member named by path
opens; members above the folder, absolute or links are never opened, not
even as the files of their names outside the archive; a file named like an
archive is an index file; arguments that reach no index give the loader's
message and 255. The same collection as a self-extracting ZIP, an LZH
archive (jlha), a tar through gzip and a 7z archive (bsdtar) shows the same
screens too, where the tools are installed."""
import os
import shutil
import subprocess
import tempfile
import time
import zipfile

import tmuxlib


def pack(directory, archive, folder=""):
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(directory)):
            z.write(os.path.join(directory, name), folder + name)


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
            s.find("needle", "Enter", "n")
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
    # Named like an archive but none: an index file, or noise.
    shutil.copy(os.path.join(plain, "KORVELTA.NDX"), os.path.join(packed, "INDEX.ZIP"))
    with open(os.path.join(packed, "NOISE.ZIP"), "wb") as f:
        f.write(bytes(range(1, 256)) * 8)
    # Members that must never be opened: one above the folder, an absolute
    # one and a symbolic link, each under the name of a real file that lies
    # next to the archive (and above it).
    with zipfile.ZipFile(os.path.join(packed, "HOSTILE.ZIP"), "w") as z:
        with open(os.path.join(plain, "KORVELTA.NDX"), "rb") as f:
            z.writestr("KORVELTA.NDX", f.read())
        z.writestr("../ONE.TXT", "needle from above\n")
        z.writestr("/TWO.TXT", "needle absolute\n")
        link = zipfile.ZipInfo("THREE.TXT")
        link.external_attr = 0o120777 << 16
        z.writestr(link, "ONE.TXT")
    # Other archives of the same collection, made by their own tools.
    other_archives = []
    with open(os.path.join(packed, "SFX.EXE"), "wb") as f:
        f.write(b"MZ" + bytes(range(1, 200)) * 20 + whole)
    other_archives.append("SFX.EXE")
    names = sorted(os.listdir(plain))
    tools = [("COLL.LZH", ["jlha", "c", os.path.join(packed, "COLL.LZH")]),
             ("COLL.TGZ", ["bsdtar", "-czf", os.path.join(packed, "COLL.TGZ"), "--format", "ustar"]),
             ("COLL.7Z", ["bsdtar", "-cf", os.path.join(packed, "COLL.7Z"), "--format", "7zip"])]
    for archive, command in tools:
        if shutil.which(command[0]) is None:
            print("skipping %s: %s is not installed (scripts/install-deps)" % (archive, command[0]))
            continue
        subprocess.run(command + names, cwd=plain, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        other_archives.append(archive)
    for name in ("ONE.TXT", "TWO.TXT", "THREE.TXT"):
        for where in (packed, work):
            with open(os.path.join(where, name), "w") as f:
                f.write("needle outside the archive\n")

    with tmuxlib.Session(binary, 80, 25, cwd=plain) as s:
        s.wait_text("Sections")
        from_dir = walk(s)

    # The directory the program runs in holds nothing but the archives, so
    # every source file shown comes from the archive.
    # OTHER.ZIP has no KORVELTA.NDX, but a single .NDX member.
    for args in (["COLL.ZIP"], ["NESTED.ZIP"], ["OTHER.ZIP"], ["OTHER.ZIP/sub/OTHER.NDX"]) + \
            tuple([a] for a in other_archives):
        with tmuxlib.Session(binary, 80, 25, cwd=packed, args=args) as s:
            walk(s, from_dir)

    # An index named like an archive reads its files from the directory.
    with tmuxlib.Session(binary, 80, 25, cwd=packed, args=["INDEX.ZIP"]) as s:
        s.wait_text("Sections")
        s.keys("Enter", "Enter", "Enter")
        s.wait_text("needle outside the archive")
        s.keys("M-x")
        assert s.wait_exit() == 0

    with tmuxlib.Session(binary, 80, 25, cwd=packed, args=["HOSTILE.ZIP"]) as s:
        s.wait_text("Sections")
        # ONE.TXT, TWO.TXT, then THREE.TXT in the second group.
        for keys in (("Enter", "Enter", "Enter"), ("Escape", "Down", "Enter"),
                     ("Escape", "F2", "Down", "Enter", "Enter")):
            s.keys(*keys)
            screen = s.wait_text("*** File not found ***")
            assert "outside" not in screen and "needle" not in screen, screen
        s.keys("Escape")
        s.wait_for(lambda t: "THREE.TXT" in t and "not found" not in t, what="the Files window")
        s.find("needle", "Enter", "n")
        time.sleep(0.5)
        screen = s.wait_for(last_row_is_status_bar, what="the search's end")
        assert "needle" not in screen and "*** File" not in screen, screen
        s.keys("M-x")
        assert s.wait_exit() == 0

    with tmuxlib.Session(binary, 80, 25, cwd=packed, args=["NOISE.ZIP"]) as s:
        assert s.wait_exit() == 255
        assert "Error: unexpected end of file" in s.screen()

    # Two .NDX and no KORVELTA.NDX: no index, so the outline of its members.
    with tmuxlib.Session(binary, 80, 25, cwd=packed, args=["TWO.ZIP"]) as s:
        s.wait_text("B.NDX")
        screen = s.screen()
        assert "* A.NDX" in screen and "TWO.ZIP" in screen, screen
        s.keys("M-x")
        assert s.wait_exit() == 0

    for arg in ["COLL.ZIP/MISSING.NDX", "COLL.ZIP/", "MISSING.ZIP/KORVELTA.NDX",
                "CUT.ZIP", "FAKE.ZIP", "FAKE.ZIP/KORVELTA.NDX"]:
        with tmuxlib.Session(binary, 80, 25, cwd=packed, args=[arg]) as s:
            assert s.wait_exit() == 255, arg
            screen = s.screen()
            assert "Error: can't read index file %s\n" % arg in screen, (arg, screen)
            assert "Sections" not in screen, arg

    shutil.rmtree(work, ignore_errors=True)


tmuxlib.run(main)
