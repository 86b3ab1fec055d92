"""The code table's text commands on the real binary: the same answers from
a collection in a directory and in a ZIP archive, ctags found on PATH or
not (the message names the package, assembly still answers), and --tags
writing a tags file that vi reads, refused for an archive."""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

SOURCES = {
    "MAIN.C": "#include \"UTIL.H\"\nint main(void)\n{\n  return helper(1);\n}\n",
    "UTIL.C": "int helper(int a)\n{\n  return a;\n}\n",
    "UTIL.H": "int helper(int a);\n",
    "DRIVE.ASM": "Check_It PROC NEAR\n\tcall\tvalidate\n\tret\nCheck_It ENDP\n"
                 "Validate:\n\tret\n",
    "PROG.PAS": "program P;\nprocedure Outer;\nbegin\nend;\nbegin\n  outer;\nend.\n",
}
INDEX = ("| +++ Code\n| ~~~ Four languages\n|NOTES:\n| notes\n\n/****/\n   Code\n/****/\n"
         "/====/\n   All\n/====/\n" + "".join("* %s   a file\n" % n for n in SOURCES))

CASES = [
    (["--def", "helper"], 0, b"UTIL.C:1:int helper(int a)\n"),
    (["--def", "check_it"], 0, b"DRIVE.ASM:1:Check_It PROC NEAR\n"),
    (["--callers", "VALIDATE"], 0, b"DRIVE.ASM:2:\tcall\tvalidate\n"),
    (["--callers", "helper"], 0, b"MAIN.C:4:  return helper(1);\n"),
    (["--callees", "Outer"], 1, b""),
    (["--callers", "Outer"], 0, b"PROG.PAS:6:  outer;\n"),
    (["--includers", "util.h"], 0, b"MAIN.C:1:#include \"UTIL.H\"\n"),
    (["--refs", "helper"], 0, b"MAIN.C:4:  return helper(1);\nUTIL.H:1:int helper(int a);\n"),
    (["--def", "nothing"], 1, b""),
]


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def run(binary, args, cwd, path=None):
    env = {"PATH": path if path is not None else os.environ.get("PATH", "/usr/bin:/bin"),
           "LC_ALL": "C"}
    r = subprocess.run([binary] + args, cwd=cwd, env=env, capture_output=True,
                       stdin=subprocess.DEVNULL, start_new_session=True, timeout=60)
    return r.returncode, r.stdout, r.stderr.decode("utf-8", "replace")


def main():
    binary = os.path.abspath(sys.argv[1])
    if shutil.which("ctags-universal") is None and shutil.which("ctags") is None:
        print("SKIP: no ctags")
        sys.exit(0)
    with tempfile.TemporaryDirectory() as work:
        plain = os.path.join(work, "plain")
        os.mkdir(plain)
        for name, text in SOURCES.items():
            with open(os.path.join(plain, name), "w") as f:
                f.write(text)
        with open(os.path.join(plain, "KORVELTA.NDX"), "w") as f:
            f.write(INDEX)
        archive = os.path.join(work, "COLL.ZIP")
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
            for name in sorted(os.listdir(plain)):
                z.write(os.path.join(plain, name), name)

        for args, status, out in CASES:
            for coll in (plain, archive):
                got = run(binary, args + [coll], work)
                if got[:2] != (status, out) or got[2] != "":
                    fail("%s on %s: %r, expected %r" % (args, coll, got, (status, out, "")))

        # Without ctags: C has no definitions, assembly does; the message
        # names the package.
        nowhere = os.path.join(work, "nowhere")
        code, out, err = run(binary, ["--def", "helper", plain], work, path=nowhere)
        if code != 1 or out != b"" or "the package universal-ctags brings it" not in err:
            fail("no ctags, C: %r" % ((code, out, err),))
        code, out, err = run(binary, ["--def", "Check_It", plain], work, path=nowhere)
        if code != 0 or out != b"DRIVE.ASM:1:Check_It PROC NEAR\n":
            fail("no ctags, assembly: %r" % ((code, out, err),))

        # A tags file for the directory; vi finds a tag through it.
        code, out, err = run(binary, ["--tags", plain], work)
        if code != 0 or err != "":
            fail("--tags: %r" % ((code, out, err),))
        with open(os.path.join(plain, "tags")) as f:
            tags = f.read()
        if "helper\tUTIL.C\t1;\"\tkind:function\n" not in tags:
            fail("tags file: %r" % tags)
        vi = shutil.which("vi") or shutil.which("vim")
        if vi is not None:
            r = subprocess.run([vi, "-es", "-u", "NONE", "-c", "tag helper",
                                "-c", "redir! > found.txt", "-c", "echo expand('%') line('.')",
                                "-c", "redir END", "-c", "qa!"], cwd=plain,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
            found = open(os.path.join(plain, "found.txt")).read().split() \
                if os.path.exists(os.path.join(plain, "found.txt")) else []
            if found[-2:] != ["UTIL.C", "1"]:
                fail("vi's :tag helper: %r (%r)" % (found, r.stderr))
        code, out, err = run(binary, ["--tags", archive], work)
        if code != 2 or "is an archive" not in err:
            fail("--tags on an archive: %r" % ((code, out, err),))
    print("ok")


main()
