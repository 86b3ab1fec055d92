"""The Debian package of the build under test, made by cpack with the
project's package settings into a scratch directory: its fields and files,
lintian without an error, and, unpacked into a scratch root with dpkg -x,
the program's --version and --help, the manual page's version and the bash
completion (registered, and the candidates of a table of command lines,
whose words come from the option table as COMPLETION_WORDS --list gives
them).

usage: test_package.py CPACK CPACK_CONFIG VERSION RECOMMENDS COMPLETION_WORDS

Exits 77 (skipped) where the dpkg tools are missing. The build under test
is the debug (or sanitizer) build, not the optimized one: packing the tree
already built costs a second, building the release preset inside a test
would cost minutes and a second build tree; the package settings, the
installed files and the dependency search are the same for both."""

import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

EXPECTED_FILES = [
    "./usr/bin/brevadok",
    "./usr/share/bash-completion/completions/brevadok",
    "./usr/share/doc/brevadok/changelog.gz",
    "./usr/share/doc/brevadok/copyright",
    "./usr/share/man/man1/brevadok.1.gz",
]

USAGE_START = "Brevadok korvelta browser by Halvorsk\n\nUsage: BREVADOK [indexfile]\n"

# The scratch collection the completion runs in: (name, is a directory).
COMPLETION_TREE = [
    ("KORVELTA.NDX", False), ("other.ndx", False), ("Mixed.Ndx", False),
    ("COLL.ZIP", False), ("b.zip", False), ("with space.ndx", False),
    ("notes.txt", False), ("ZIP", False), ("ndx", False), ("SRC.C", False),
    ("OLD.LZH", False), ("old.lha", False), ("Pack.7Z", False), ("src.tar.gz", False),
    ("SRC.TGZ", False), ("SELFX.EXE", False), ("plain.tar", False), ("only.gz", False),
    ("sub", True), ("sub/INNER.NDX", False), ("sub/inner.c", False), ("sub/deeper", True),
    ("two words", True), ("two words/X.ZIP", False),
]

COLLECTIONS = ["KORVELTA.NDX", "other.ndx", "Mixed.Ndx", "COLL.ZIP", "b.zip", "with space.ndx",
               "OLD.LZH", "old.lha", "Pack.7Z", "src.tar.gz", "SRC.TGZ", "SELFX.EXE", "sub",
               "two words"]


def option_words(tool):
    """The option table's words by kind, as the completion's generator
    tells them: "program", "reading", "command", "flags --grep", ..."""
    words = {}
    for line in run([tool, "--list"]).splitlines():
        kind, _, rest = line.partition(" ")
        if kind in ("flags", "operands"):
            command, _, rest = rest.partition(" ")
            kind += " " + command
        words[kind] = rest.split()
    return words


def completions(words):
    """The words of a command line (the last one being completed) and the
    candidates the completion must give, in any order."""
    reading = words["reading"]
    commands = words["command"]
    # The list, so that a row lost from the table is noticed.
    for name in ("--grep", "--cat", "--list", "--check"):
        if name not in commands:
            fail("the option table has no text command %s" % name)
    for suffix in (".ndx", ".zip", ".lzh", ".lha", ".7z", ".tar.gz", ".tgz", ".exe"):
        if suffix not in words["suffixes"]:
            fail("the option table's collections lack %s" % suffix)
    first_dash = words["program"] + commands + reading
    cases = [
        (["brevadok", ""], COLLECTIONS),
        (["brevadok", "-"], first_dash),
        (["brevadok", "--v"], [w for w in first_dash if w.startswith("--v")]),
        (["brevadok", "--w"], [w for w in first_dash if w.startswith("--w")]),
        (["brevadok", "--tabs=4", "--no-l"], ["--no-line-numbers"]),
        (["brevadok", "--tabs", "-"], commands + reading),
        (["brevadok", "--tabs", "--messages", "K"], ["KORVELTA.NDX"]),
        (["brevadok", "--messages", "KORVELTA.NDX", ""], []),
        (["brevadok", "--help", ""], []),
        (["brevadok", "K"], ["KORVELTA.NDX"]),
        (["brevadok", "n"], []),
        (["brevadok", "o"], ["other.ndx", "old.lha"]),
        (["brevadok", "s"], ["src.tar.gz", "sub"]),
        (["brevadok", "S"], ["SRC.TGZ", "SELFX.EXE"]),
        (["brevadok", "sub/"], ["sub/INNER.NDX", "sub/deeper"]),
        (["brevadok", "KORVELTA.NDX", ""], []),
        (["brevadok", "with\\ s"], ["with space.ndx"]),
        (["brevadok", "'two w"], ["two words"]),
        (["brevadok", "\"two words/"], ["two words/X.ZIP"]),
        (["brevadok", "--list", "--check", ""], []),
        # --view FILE: any file; nothing after it.
        (["brevadok", "--view", "sub/"], ["sub/INNER.NDX", "sub/inner.c", "sub/deeper"]),
        (["brevadok", "--tabs", "--view", "sub/i"], ["sub/inner.c"]),
        (["brevadok", "--view", "SRC.C", ""], []),
        (["brevadok", "--view", "-"], reading),
    ]
    for command in commands:
        flags = words["flags " + command]
        least, most = (int(n) for n in words["operands " + command])
        # The user's own text first (--grep's TEXT, --cat's NAME): not
        # completed; then the collection, options anywhere among them.
        text = ["text"] if least == 1 else []
        cases += [
            (["brevadok", command, "-"], flags + reading),
            (["brevadok", "--whole-files", command, "-"], flags + reading),
            (["brevadok", command, ""], [] if text else COLLECTIONS),
            (["brevadok", command] + text + [""], COLLECTIONS),
            (["brevadok", command] + text + ["--whole-files", "P"], ["Pack.7Z"]),
            (["brevadok", command, "--", "-x", ""], COLLECTIONS if text else []),
            (["brevadok", command] + text + ["COLL.ZIP", ""], []),
        ]
        if most != len(text) + 1:
            fail("%s takes %d operands; the cases above know only its text and COLL" %
                 (command, most))
        for flag in flags:
            word = flag + "always" if flag.endswith("=") else flag
            cases.append((["brevadok", command, word] + text + ["b"], ["b.zip"]))
    return cases


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def run(args, **kwargs):
    r = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if r.returncode != 0:
        fail("%s exited with %d:\n%s%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r.stdout


def check_fields(deb, version, recommends):
    fields = {}
    for line in run(["dpkg-deb", "-f", deb, "Package", "Version", "Depends",
                     "Recommends"]).splitlines():
        name, _, value = line.partition(": ")
        fields[name] = value
    if fields.get("Package") != "brevadok" or fields.get("Version") != version:
        fail("package and version: %r" % fields)
    depends = [d.split()[0] for d in fields.get("Depends", "").split(", ")]
    # Found by dpkg-shlibdeps: the C library and the terminfo library at least.
    if "libc6" not in depends or not {"libtinfo6", "libncursesw6"} & set(depends):
        fail("Depends lacks the C or the terminfo library: %r" % fields.get("Depends"))
    # The regular expression matcher's library, linked too.
    if not any(d.startswith("libre2-") for d in depends):
        fail("Depends lacks RE2's library: %r" % fields.get("Depends"))
    if fields.get("Recommends") != recommends:
        fail("Recommends %r, expected %r" % (fields.get("Recommends"), recommends))


def check_files(deb):
    listing = run(["dpkg-deb", "-c", deb]).splitlines()
    files = sorted(line.split()[-1] for line in listing if not line.startswith("d"))
    if files != EXPECTED_FILES:
        fail("files in the package: %r" % files)
    for line in listing:
        if line.split()[1] != "root/root":
            fail("not owned by root: %s" % line)


def check_lintian(deb):
    if shutil.which("lintian") is None:
        print("lintian is not installed (scripts/install-deps brings it): not run")
        return
    r = subprocess.run(["lintian", "--fail-on", "error", deb], capture_output=True, text=True)
    tags = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
    print("lintian:", "\n".join(tags) if tags else "no errors, no warnings")
    if r.returncode != 0:
        fail("lintian reports errors:\n%s%s" % (r.stdout, r.stderr))


def check_program(root, version):
    program = os.path.join(root, "usr/bin/brevadok")
    out = run([program, "--version"])
    if out != "brevadok %s\n" % version:
        fail("--version printed %r" % out)
    out = run([program, "--help"])
    if not out.startswith(USAGE_START) or "ZIP archive" not in out:
        fail("--help printed %r" % out)


def check_documents(root, version):
    with gzip.open(os.path.join(root, "usr/share/man/man1/brevadok.1.gz"), "rt") as f:
        first = f.readline()
    if not first.startswith(".TH BREVADOK 1 ") or '"brevadok %s"' % version not in first:
        fail("manual page starts %r" % first)
    with gzip.open(os.path.join(root, "usr/share/doc/brevadok/changelog.gz"), "rt") as f:
        first = f.readline()
    if first != "brevadok (%s) unstable; urgency=medium\n" % version:
        fail("changelog starts %r" % first)
    with open(os.path.join(root, "usr/share/doc/brevadok/copyright")) as f:
        first = f.readline()
    if first != "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n":
        fail("copyright file starts %r" % first)


def check_completion(root, work, tool):
    script = os.path.join(root, "usr/share/bash-completion/completions/brevadok")
    tree = os.path.join(work, "tree")
    os.mkdir(tree)
    for name, is_dir in COMPLETION_TREE:
        path = os.path.join(tree, name)
        if is_dir:
            os.mkdir(path)
        else:
            open(path, "w").close()
    # Each case: the words as arguments; the candidates come back one a line.
    driver = (
        'source "$1" || exit 1; shift; complete -p brevadok; '
        'COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); '
        '_brevadok; printf "%s\\n" "${COMPREPLY[@]}"')
    for words, expected in completions(option_words(tool)):
        out = run(["bash", "--norc", "--noprofile", "-c", driver, "bash", script] + words,
                  cwd=tree, env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work})
        lines = out.split("\n")
        if lines[0] != "complete -o filenames -F _brevadok brevadok":
            fail("complete -p brevadok printed %r" % lines[0])
        got = sorted(line for line in lines[1:] if line)
        if got != sorted(expected):
            fail("completing %r gave %r, expected %r" % (words, got, sorted(expected)))


def main():
    if len(sys.argv) != 6:
        print(__doc__)
        sys.exit(2)
    cpack, config, version, recommends, tool = sys.argv[1:]
    missing = [t for t in ("dpkg", "dpkg-deb", "dpkg-shlibdeps") if shutil.which(t) is None]
    if missing:
        print("skipped: %s not installed (scripts/install-deps brings dpkg-dev)" %
              ", ".join(missing))
        sys.exit(SKIP)
    work = tempfile.mkdtemp(prefix="brevadok-package-")
    try:
        run([cpack, "-G", "DEB", "--config", config, "-B", work])
        debs = glob.glob(os.path.join(work, "*.deb"))
        if len(debs) != 1:
            fail("cpack made %r" % debs)
        deb = debs[0]
        if os.path.basename(deb) != "brevadok_%s_%s.deb" % (
                version, run(["dpkg", "--print-architecture"]).strip()):
            fail("package file name %s" % os.path.basename(deb))
        check_fields(deb, version, recommends)
        check_files(deb)
        check_lintian(deb)
        root = os.path.join(work, "root")
        run(["dpkg", "-x", deb, root])
        check_program(root, version)
        check_documents(root, version)
        check_completion(root, work, tool)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok")


main()
