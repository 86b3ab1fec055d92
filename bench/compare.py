#!/usr/bin/env python3
"""The comparison run of bench/compare.sh: brevadok's search end to end on a
pseudo-terminal beside grep and ripgrep over the same files, warm cache, in
one run; medians of RUNS runs and the ratios.

  compare.py BREVADOK DIR NEEDLE ABSENT RUNS
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_search  # noqa: E402


def wall_ms(cmd, cwd):
    t0 = time.monotonic()
    subprocess.run(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.monotonic() - t0) * 1000.0


def main(argv):
    if len(argv) != 6:
        sys.stderr.write(__doc__)
        return 2
    binary, directory, needle, absent, runs = argv[1], argv[2], argv[3], argv[4], int(argv[5])
    binary = os.path.abspath(binary)
    env_cores = len(os.sched_getaffinity(0))
    modes = [("", [], False, False), ("-i", ["-i"], True, False), ("-w", ["-w"], False, True)]
    rows = []
    for text, what in ((needle, "to the needle"), (absent, "no match")):
        for label, flags, ignore_case, whole_word in modes:
            brev, rg, grep = [], [], []
            # Interleaved, so that a slow moment of the machine hits all three.
            for _ in range(runs):
                brev.append(pty_search.one_run(binary, directory, text, ignore_case, whole_word,
                                               text == absent, None))
                rg.append(wall_ms(["rg", "-F", "-c"] + flags + [text, "."], directory))
                grep.append(wall_ms(["grep", "-rF", "-c"] + flags + [text, "."], directory))
            rows.append((what, label, statistics.median(brev), statistics.median(rg),
                         statistics.median(grep)))
    print("cores available: %d; %d runs each, median wall times" % (env_cores, runs))
    print("%-14s %-3s %10s %10s %10s %9s %9s" % ("search", "opt", "brevadok", "rg -F -c",
                                                 "grep -rF -c", "/ rg", "/ grep"))
    for what, label, b, r, g in rows:
        print("%-14s %-3s %8.1f ms %7.1f ms %8.1f ms %9.2f %9.2f" % (what, label or "-", b, r, g,
                                                                      b / r, b / g))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
