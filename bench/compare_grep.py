#!/usr/bin/env python3
"""The comparison run of bench/compare.sh for `brevadok --grep`: the real
binary against `rg -F -n` and `grep -rFn` over the same files, warm cache,
interleaved, each command's standard output read whole through a pipe;
medians of RUNS runs and the ratios. Before timing, the three outputs are
compared as sets of (file, line): they must be the same (the index itself,
which rg and grep also search, left out).

  compare_grep.py [--plain | --regex] BREVADOK DIR RUNS TEXT...

--plain: each text as it is only, without -i and -w.
--regex: each text a regular expression, `brevadok --grep -E -e` against
`rg -n -e` and `grep -rEn -e`, as it is only.
"""
import os
import statistics
import subprocess
import sys
import time


def timed(cmd, cwd):
    t0 = time.monotonic()
    r = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return (time.monotonic() - t0) * 1000.0, r.stdout


def places(out, strip_dot):
    """(file, line) of each output line NAME:LINE:text."""
    got = set()
    for line in out.split(b"\n"):
        if not line:
            continue
        name, number = line.split(b":", 2)[:2]
        if strip_dot and name.startswith(b"./"):
            name = name[2:]
        if name == b"KORVELTA.NDX":
            continue
        got.add((name, int(number)))
    return got


def commands_of(binary, text, flags, regex):
    if regex:
        return [[binary, "--grep", "-E", "-e", text], ["rg", "-n", "-e", text, "."],
                ["grep", "-rEn", "-e", text, "."]]
    return [[binary, "--grep"] + flags + [text], ["rg", "-F", "-n"] + flags + [text, "."],
            ["grep", "-rFn"] + flags + [text, "."]]


def main(argv):
    mode = argv[1] if len(argv) > 1 and argv[1] in ("--plain", "--regex") else ""
    if mode:
        argv = argv[:1] + argv[2:]
    plain_only = mode != ""
    regex = mode == "--regex"
    if len(argv) < 5:
        sys.stderr.write(__doc__)
        return 2
    binary, directory, runs, texts = os.path.abspath(argv[1]), argv[2], int(argv[3]), argv[4:]
    rows = []
    for text in texts:
        for label, flags in (("", []),) + (() if plain_only else (("-i", ["-i"]), ("-w", ["-w"]))):
            commands = commands_of(binary, text, flags, regex)
            outputs = [timed(c, directory)[1] for c in commands]
            sets = [places(outputs[0], False), places(outputs[1], True),
                    places(outputs[2], True)]
            if not (sets[0] == sets[1] == sets[2]):
                print("OUTPUTS DIFFER for %r %s: brevadok %d, rg %d, grep %d places; "
                      "brevadok only %s, rg only %s" %
                      (text, label, len(sets[0]), len(sets[1]), len(sets[2]),
                       sorted(sets[0] - sets[1])[:3], sorted(sets[1] - sets[0])[:3]))
                return 1
            times = [[], [], []]
            for _ in range(runs):
                for i, c in enumerate(commands):
                    times[i].append(timed(c, directory)[0])
            rows.append((text, label, len(sets[0])) + tuple(statistics.median(t) for t in times))
    print("cores available: %d; %s; %d runs each, median wall times, outputs equal as "
          "(file, line)" % (len(os.sched_getaffinity(0)), os.environ.get("LC_ALL", "-"), runs))
    heads = ("--grep -E", "rg -n -e", "grep -rEn") if regex else ("--grep", "rg -F -n", "grep -rFn")
    width = 20 if regex else 14
    print("%-*s %-3s %7s %10s %10s %10s %7s %7s" % ((width, "text", "opt", "lines") + heads +
                                                    ("/ rg", "/ grep")))
    for text, label, lines, b, r, g in rows:
        print("%-*s %-3s %7d %7.1f ms %7.1f ms %7.1f ms %7.2f %7.2f" %
              (width, text, label or "-", lines, b, r, g, b / r, b / g))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
