"""The text commands of the real binary, as a script runs them: --grep,
--cat, --list and --check on the fixture collection in a directory, in a
ZIP archive and through a directory argument give the same output; their
exit statuses; the reasons on standard error; UTF-8 only in a UTF-8 locale;
and they run without any terminal at all."""
import os
import shutil
import signal
import subprocess
import tempfile
import zipfile

import tmuxlib


def run(binary, args, cwd, lang="C.UTF-8", env_extra=None):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": lang}
    env.update(env_extra or {})
    # A new session: no controlling terminal, no TERM; the commands need none.
    r = subprocess.run([binary] + args, cwd=cwd, env=env, capture_output=True,
                       stdin=subprocess.DEVNULL, start_new_session=True, timeout=20)
    return r.returncode, r.stdout, r.stderr.decode("utf-8", "replace")


def pack(directory, archive, folder=""):
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(directory)):
            z.write(os.path.join(directory, name), folder + name)


GREP = (b"ONE.TXT:61:needle in the first file\n"
        b"TWO.TXT:3:needles are not whole words\n"
        b"TWO.TXT:14:the needle again\n")

CASES = [
    # (arguments before COLL, exit status, standard output)
    (["--grep", "needle"], 0, GREP),
    (["--grep", "-i", "-w", "needle"], 0,
     b"ONE.TXT:61:needle in the first file\nTWO.TXT:2:a Needle with a capital\n"
     b"TWO.TXT:14:the needle again\n"),
    (["--grep", "-ic", "needle"], 0, b"ONE.TXT:1\nTWO.TXT:3\n"),
    (["--grep", "-l", "line"], 0, b"ONE.TXT\nTWO.TXT\nTHREE.TXT\n"),
    (["--grep", "no such text"], 1, b""),
    (["--cat", "three.txt"], 0, b"".join(b"three line %d\n" % i for i in range(1, 6))),
    (["--cat", "--raw", "CTRL.TXT"], 0, tmuxlib.CTRL_TEXT),
    (["--list"], 0,
     b"Alpha section\n  First group\n    * ONE.TXT      The first file\n"
     b"       It has a description line.\n    * TWO.TXT      The second file\n"
     b"  Second group\n    * THREE.TXT    The third file\nBeta section\n  Odd bytes\n"
     b"    * CTRL.TXT     Control bytes in a source file\n"),
    (["--check"], 0, b""),
]


def same_everywhere(binary, plain, packed, elsewhere):
    """Each command on the directory (as the current one and as an
    argument, also from another directory) and on the archive."""
    for args, status, out in CASES:
        where = [(plain, []), (elsewhere, [plain]), (elsewhere, [plain + "/KORVELTA.NDX"]),
                 (packed, ["COLL.ZIP"]), (elsewhere, [os.path.join(packed, "NESTED.ZIP")])]
        for cwd, coll in where:
            got = run(binary, args + coll, cwd)
            assert got[0] == status, (args, coll, got)
            assert got[1] == out, (args, coll, got[1])
            assert got[2] == "", (args, coll, got[2])


def locale_and_colours(binary, plain):
    # The control bytes as their glyphs in UTF-8, as stored otherwise.
    code, out, _ = run(binary, ["--cat", "CTRL.TXT"], plain)
    assert out == ("bell\u2022 esc\u2190[2J csi\u00a231m clear\u2190c end\n").encode(), out
    code, out, _ = run(binary, ["--cat", "CTRL.TXT"], plain, lang="C")
    assert out == tmuxlib.CTRL_TEXT, out
    code, out, _ = run(binary, ["--grep", "--color=always", "-l", "needle"], plain)
    assert out == b"\x1b[35mONE.TXT\x1b[m\n\x1b[35mTWO.TXT\x1b[m\n", out
    code, out, _ = run(binary, ["--grep", "--color", "Needle"], plain)  # auto: no terminal
    assert out == b"TWO.TXT:2:a Needle with a capital\n", out


def troubles(binary, work, plain):
    """Exit statuses and the reasons on standard error."""
    with open(os.path.join(work, "NOISE.ZIP"), "wb") as f:
        f.write(b"PK\x03\x04" + bytes(range(256)) * 4)
    os.mkdir(os.path.join(work, "empty"))
    cases = [
        (["--grep", "x", "missing.ndx"], 2,
         "Error: can't read index file missing.ndx\n"
         "brevadok: missing.ndx: No such file or directory\n"),
        (["--check", "NOISE.ZIP"], 2, None),
        (["--cat", "NOPE.TXT", plain], 1, "brevadok: NOPE.TXT: no such file in the collection\n"),
        (["--cat", "../x", plain], 1, None),
        (["--grep", "", plain], 2, None),
        (["--bogus"], 255, None),
        (["--grep"], 255, None),
    ]
    for args, status, err in cases:
        code, out, got_err = run(binary, args, work)
        assert code == status, (args, code, got_err)
        assert out == b"", (args, out)
        if err is not None:
            assert got_err == err, (args, got_err)
        assert got_err.startswith("Error:") or got_err.startswith("brevadok: "), (args, got_err)
    # A directory without an index is a tree: its outline, here of no files.
    code, out, err = run(binary, ["--list", "empty"], work)
    assert (code, out, err) == (0, b"empty\n  No files in the tree\n", ""), (code, out, err)
    code, out, err = run(binary, ["--check", "NOISE.ZIP"], work)
    assert err.startswith("Error: can't read index file NOISE.ZIP\nbrevadok: NOISE.ZIP: "), err
    assert err.count("\n") == 2, err
    # The browser itself: the message on standard output as always, the
    # reason on standard error.
    code, out, err = run(binary, ["missing.ndx"], work)
    assert (code, out) == (255, b"Error: can't read index file missing.ndx\n"), (code, out)
    assert err == "brevadok: missing.ndx: No such file or directory\n", err
    code, out, err = run(binary, ["NOISE.ZIP"], work)
    assert code == 255 and out.startswith(b"Error: "), (code, out)
    assert err.startswith("brevadok: NOISE.ZIP: ") and err.count("\n") == 1, err
    code, out, err = run(binary, ["--bogus"], work)
    assert (code, out) == (255, b""), (code, out)
    assert err.startswith("brevadok: unknown option --bogus\nUsage: brevadok "), err


def check_findings(binary, work):
    coll = os.path.join(work, "keeper")
    os.mkdir(coll)
    tmuxlib.write_fixture(coll)
    os.remove(os.path.join(coll, "TWO.TXT"))
    os.rename(os.path.join(coll, "THREE.TXT"), os.path.join(coll, "three.txt"))
    with open(os.path.join(coll, "EXTRA.TXT"), "w") as f:
        f.write("nobody names me\n")
    code, out, err = run(binary, ["--check", coll], work)
    assert code == 1, (code, err)
    index = coll + "/KORVELTA.NDX"
    want = ("%s:17: \"TWO.TXT\": no such file in the collection\n"
            "%s:22: \"THREE.TXT\": found only without regard to case, as \"three.txt\"\n"
            "%s: \"EXTRA.TXT\": no file line names it\n" % (index, index, index))
    assert out.decode() == want, out


def reading_options(binary, work):
    """The reading options, from BREVADOK or in front of a text command,
    hold for it: a file read whole is printed and searched past line 4095."""
    coll = os.path.join(work, "long")
    os.mkdir(coll)
    with open(os.path.join(coll, "KORVELTA.NDX"), "w") as f:
        f.write("| +++ Long\n| ~~~ files\n|NOTES:\n\n/***/\n   S\n/***/\n/===/\n   G\n/===/\n"
                "* LONG.C  long\n")
    with open(os.path.join(coll, "LONG.C"), "wb") as f:
        f.write(b"".join(b"line %d\n" % i for i in range(1, 5000)) + b"final_user_off\n")
    hit = b"LONG.C:5000:final_user_off\n"
    assert run(binary, ["--grep", "final_user_off", coll], work)[:2] == (1, b"")
    assert run(binary, ["--whole-files", "--grep", "final_user_off", coll], work)[:2] == (0, hit)
    code, out, _ = run(binary, ["--grep", "final_user_off", coll], work,
                       env_extra={"BREVADOK": "--whole-files"})
    assert (code, out) == (0, hit), (code, out)
    code, out, _ = run(binary, ["--cat", "LONG.C", coll], work)
    assert out.count(b"\n") == 4096 and out.endswith(b"*** File truncated ***\n"), out[-40:]
    code, out, _ = run(binary, ["--cat", "LONG.C", coll], work,
                       env_extra={"BREVADOK": "--whole-files"})
    assert out.count(b"\n") == 5000 and out.endswith(b"final_user_off\n"), out[-40:]
    code, out, err = run(binary, ["--whole-files", "--check", coll], work)
    assert (code, out) == (0, b""), (code, out, err)
    code, out, err = run(binary, ["--check", coll], work)
    assert code == 1 and b"5000 lines; the viewer shows the first 4095" in out, (code, out)


def write_errors(binary, work):
    """--grep stops at the first write that fails: standard output full,
    or a reader gone with SIGPIPE ignored; one message, status 2."""
    coll = os.path.join(work, "many")
    os.mkdir(coll)
    names = ["F%d.C" % i for i in range(200)]
    with open(os.path.join(coll, "KORVELTA.NDX"), "w") as f:
        f.write("| +++ Many\n| ~~~ files\n|NOTES:\n\n/***/\n   S\n/***/\n/===/\n   G\n/===/\n"
                + "".join("* %s  a file\n" % n for n in names))
    text = b"".join(b"a hit on line %d\r\n" % i for i in range(1000))
    for n in names:
        with open(os.path.join(coll, n), "wb") as f:
            f.write(text)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C"}
    with open("/dev/full", "wb") as full:
        r = subprocess.run([binary, "--grep", "hit", coll], stdout=full, stderr=subprocess.PIPE,
                           env=env, stdin=subprocess.DEVNULL, timeout=20)
    assert r.returncode == 2, r.returncode
    assert r.stderr == b"brevadok: write error: No space left on device\n", r.stderr
    # As `| head -1` in a shell that ignores SIGPIPE.
    p = subprocess.Popen([binary, "--grep", "hit", coll], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, env=env, stdin=subprocess.DEVNULL,
                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
    assert p.stdout.readline() == b"F0.C:1:a hit on line 0\n"
    p.stdout.close()
    err = p.stderr.read()
    assert p.wait(timeout=20) == 2
    assert err == b"brevadok: write error: Broken pipe\n", err


def own_folder_only(binary, plain, decoys):
    """A collection named as its directory is read from there alone: files
    of the current directory with its names (in any case) are never read
    instead of its own, by the text commands or the browser. Its index
    named by its path still looks in the current directory first."""
    for name in ("ONE.TXT", "two.txt", "THREE.TXT"):
        with open(os.path.join(decoys, name), "w") as f:
            f.write("decoy needle line 1\n")
    code, out, _ = run(binary, ["--cat", "three.txt", plain], decoys)
    assert (code, out) == (0, b"".join(b"three line %d\n" % i for i in range(1, 6))), out
    assert run(binary, ["--grep", "needle", plain], decoys)[:2] == (0, GREP)
    assert run(binary, ["--grep", "decoy", plain], decoys)[:2] == (1, b"")
    code, out, _ = run(binary, ["--cat", "THREE.TXT", plain + "/KORVELTA.NDX"], decoys)
    assert (code, out) == (0, b"decoy needle line 1\n"), out
    with tmuxlib.Session(binary, 80, 25, cwd=decoys, args=[plain]) as s:
        s.wait_text("Alpha section")
        s.keys("Enter", "Enter", "Enter")
        s.wait_text("one line 1 ")
        assert "decoy" not in s.screen()
        s.keys("M-x")
        assert s.wait_exit() == 0


def main(binary):
    work = tempfile.mkdtemp(prefix="brevadok-e2e-text-")
    try:
        plain = os.path.join(work, "plain")
        packed = os.path.join(work, "packed")
        elsewhere = os.path.join(work, "elsewhere")
        for d in (plain, packed, elsewhere):
            os.mkdir(d)
        tmuxlib.write_fixture(plain)
        pack(plain, os.path.join(packed, "COLL.ZIP"))
        pack(plain, os.path.join(packed, "NESTED.ZIP"), folder="dos/src/")
        same_everywhere(binary, plain, packed, elsewhere)
        locale_and_colours(binary, plain)
        troubles(binary, work, plain)
        check_findings(binary, work)
        reading_options(binary, work)
        write_errors(binary, work)


        decoys = os.path.join(work, "decoys")
        os.mkdir(decoys)
        own_folder_only(binary, plain, decoys)

        # The browser opens a directory argument as its index.
        with tmuxlib.Session(binary, 80, 25, cwd=elsewhere, args=[plain]) as s:
            s.wait_text("Alpha section")
            s.keys("Enter", "Enter", "Enter")
            s.wait_text("one line 1 ")
            s.keys("M-x")
            assert s.wait_exit() == 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


tmuxlib.run(main)
