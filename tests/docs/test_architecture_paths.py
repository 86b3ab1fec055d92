#!/usr/bin/env python3
"""Every path ARCHITECTURE.md names exists in the source tree.

A path is a word in backticks made of folder and file names: `folder/`,
`folder/file.ext`, `folder/stem` (a file set: stem.h and stem.cpp),
`folder/stem.*`, with `*` or `<name>` standing for any part of one name
(`tests/unit/zip_<method>_test.cpp` must match at least one file). A bare
file name with a source extension (`zip_legacy.h`, `lzh_archive.*`) must be
some file's name in the tree. Absolute paths, `...` and the build tree are
not ours to check.

Usage: test_architecture_paths.py SOURCE_ROOT
"""
import fnmatch
import glob
import os
import re
import sys
import tempfile
import unittest

BACKTICKED = re.compile(r"`([^`\s]+)`")
PATH_WORD = re.compile(r"[A-Za-z0-9_.*<>-]+(/[A-Za-z0-9_.*<>-]+)*/?")
BARE_FILE = re.compile(r"[A-Za-z0-9_<>*-]+\.(cpp|h|py|sh|cmake|md|\*)")
# Bare names that are not files of ours: the outside libraries' headers and
# test names.
NOT_OURS = {"curses.h", "term.h", "zip.h", "lhasa.h", "archive.h", "layers.*"}


def as_glob(word):
    return re.sub(r"<[^<>/]*>", "*", word)


def tree_names(root):
    names = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
        names.update(files)
    return names


def exists(root, word, names):
    pattern = as_glob(word)
    if "/" not in word:
        return any(fnmatch.fnmatchcase(n, pattern) for n in names)
    full = os.path.join(root, pattern)
    if word.endswith("/"):
        return any(os.path.isdir(p) for p in glob.glob(full))
    return bool(glob.glob(full)) or bool(glob.glob(full + ".*"))


def named_paths(text):
    for line_no, line in enumerate(text.splitlines(), 1):
        for word in BACKTICKED.findall(line):
            if word.startswith("/") or "..." in word or word.startswith("build/"):
                continue
            if "/" in word and PATH_WORD.fullmatch(word) and re.search(r"[A-Za-z]", word):
                yield line_no, word
            elif BARE_FILE.fullmatch(word) and word not in NOT_OURS:
                yield line_no, word


def stale_paths(root, text):
    names = tree_names(root)
    return [(n, w) for n, w in named_paths(text) if not exists(root, w, names)]


class RulesTest(unittest.TestCase):
    """The rules on a small tree of their own."""

    def test_cases(self):
        with tempfile.TemporaryDirectory() as root:
            for name in ["lib/a.cpp", "lib/a.h", "lib/sub/zip_one.cpp", "tests/t_x_test.cpp"]:
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                open(os.path.join(root, name), "w").close()
            cases = [
                ("`lib/`", True),
                ("`lib/sub/`", True),
                ("`lib/a.cpp`", True),
                ("`lib/a.*`", True),
                ("`lib/a`", True),
                ("`lib/sub/zip_<method>.cpp`", True),
                ("`tests/t_*_test.cpp`", True),
                ("`a.h`", True),
                ("`zip_one.*`", True),
                ("`zip.h`", True),
                ("`/dev/tty`", True),
                ("`build/*/include/<library>/`", True),
                ("`lib/b.cpp`", False),
                ("`lib/a.cpp/`", False),
                ("`gone/`", False),
                ("`lib/zip_<method>.cpp`", False),
                ("`lib/a.py`", False),
                ("`b.h`", False),
                ("`zip_two.*`", False),
            ]
            for text, good in cases:
                with self.subTest(text=text):
                    self.assertEqual(stale_paths(root, "x " + text + " y") == [], good)

    def test_line_numbers(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(stale_paths(root, "one\n`gone/x.h` and `b.cpp`\n"),
                             [(2, "gone/x.h"), (2, "b.cpp")])


class ArchitectureTest(unittest.TestCase):
    def test_named_paths_exist(self):
        with open(os.path.join(SOURCE_ROOT, "ARCHITECTURE.md"), encoding="utf-8") as f:
            stale = stale_paths(SOURCE_ROOT, f.read())
        self.assertEqual([], [f"ARCHITECTURE.md:{n}: `{w}`" for n, w in stale],
                         "paths named in ARCHITECTURE.md that do not exist")


if __name__ == "__main__":
    SOURCE_ROOT = sys.argv.pop(1)
    unittest.main(verbosity=2)
