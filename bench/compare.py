#!/usr/bin/env python3
"""The comparison run of bench/compare.sh: brevadok's search end to end on a
pseudo-terminal beside grep and ripgrep over the same files, warm cache, in
one run; medians of RUNS runs and the ratios. Then how long Esc takes to
stop a search on the collection that costs a careless search the most
(ESC_DIR, written here: 2000 files of 4000 lines of 250 a's, searched for 71
a's and a b, ignoring case), the Esc sent at three points of the part of the
whole search, as long as it takes here, in which an Esc can still stop it.

  compare.py BREVADOK DIR NEEDLE ABSENT RUNS ESC_DIR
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
    if len(argv) != 7:
        sys.stderr.write(__doc__)
        return 2
    binary, directory, needle, absent, runs = argv[1], argv[2], argv[3], argv[4], int(argv[5])
    esc_dir = argv[6]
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
    write_esc_collection(esc_dir)
    whole = whole_esc_search_ms(binary, esc_dir, runs)
    print("Esc collection: the whole search %.1f ms" % whole)
    # A lone Esc byte counts as the Esc key once the terminal's escape delay
    # (ESCDELAY, 25 ms by default) has passed; with 1 ms what remains is the
    # program's own share.
    for delay in (25, 1):
        os.environ["ESCDELAY"] = str(delay)
        stops_ms = esc_stops_ms(whole, delay)
        if not stops_ms:
            print("Esc with ESCDELAY %d: the whole search is too short for a stop before its end"
                  % delay)
            continue
        stops, late = [], 0
        for _ in range(runs):
            for after in stops_ms:
                try:
                    stops.append(pty_search.one_run(binary, esc_dir, ESC_TEXT, True, False, False,
                                                    after))
                except pty_search.SearchEnded:
                    late += 1
        line = "Esc to the status bar back (ESCDELAY %d), %d stops %s ms into the search" % (
            delay, len(stops), ", ".join("%.0f" % ms for ms in stops_ms))
        if stops:
            line += ": median %.1f ms, max %.1f ms" % (statistics.median(stops), max(stops))
        if late:
            line += "; %d more came after the search had ended" % late
        print(line)
    del os.environ["ESCDELAY"]
    return 0


ESC_TEXT = "a" * 71 + "b"
# What an Esc needs besides the escape delay to be seen before the search
# ends: the poll that reads it and the time the whole search varies by.
ESC_MARGIN_MS = 15.0


def whole_esc_search_ms(binary, directory, runs):
    return statistics.median(pty_search.one_run(binary, directory, ESC_TEXT, True, False, True,
                                                None) for _ in range(max(3, runs // 3)))


def esc_stops_ms(whole, delay):
    """Three stops spread over the part of the search in which an Esc can
    still stop it (the files cannot be made longer: the viewer's lines bound
    what is searched in each, the Files window the files)."""
    room = whole - delay - ESC_MARGIN_MS
    return [room * k / 4 for k in (1, 2, 3)] if room >= 4 else []


def write_esc_collection(directory):
    """2000 Files lines over 100 distinct files (each linked under 20
    names), 1 MB each: 2 GB to search, 100 MB in the cache."""
    os.makedirs(directory, exist_ok=True)
    body = ("a" * 250 + "\n") * 4000
    lines = ["| +++ Esc", "| ~~~ Esc", "|NOTES:", "", "/***/", "   S", "/***/", "/===/", "   G",
             "/===/"]
    for i in range(2000):
        name = "A%04d.TXT" % i
        lines.append("* %-12s generated" % name)
        path = os.path.join(directory, name)
        if i < 100:
            with open(path, "w") as f:
                f.write(body)
        else:
            os.link(os.path.join(directory, "A%04d.TXT" % (i % 100)), path)
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
