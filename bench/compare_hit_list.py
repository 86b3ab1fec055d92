#!/usr/bin/env python3
"""The hit list (&) of the real binary in tmux against
`rg -F -n TEXT | less` on the same files: the first screen of the list
(from the last answer of the find dialog, or from the start of the pipe,
to the first page on the screen) and the whole list (to the count
without "Searching...", or to less's "(END)" after G), each screen read
by tmux's capture-pane every 2 ms. Warm cache, interleaved; medians of RUNS runs
and the ratios. The number of hits is checked against --grep's first.

  compare_hit_list.py BREVADOK DIR RUNS TEXT
"""
import os
import re
import statistics
import subprocess
import sys
import time

ROW = re.compile(r"^[A-Za-z0-9_.]+:\d+:")
SOCKET = "brevadok-hit-list-bench"


def tmux(*args):
    return subprocess.run(["tmux", "-L", SOCKET] + list(args), stdout=subprocess.PIPE,
                          check=True).stdout.decode("utf-8", "replace")


def rows():
    return tmux("capture-pane", "-p", "-t", "bench").split("\n")


def wait(done, timeout=300.0):
    deadline = time.monotonic() + timeout
    while True:
        r = rows()
        if done(r):
            return r
        if time.monotonic() > deadline:
            raise SystemExit("compare_hit_list: timed out; screen:\n" + "\n".join(r))
        time.sleep(0.002)


def start(command, directory):
    tmux("new-session", "-d", "-s", "bench", "-x", "80", "-y", "25", "-c", directory,
         "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 LESS= " + command)


def stop():
    tmux("kill-session", "-t", "bench")


def brevadok_run(binary, directory, text):
    start(binary + " KORVELTA.NDX", directory)
    wait(lambda r: "-Quit" in r[24])
    tmux("send-keys", "-t", "bench", "&")
    wait(lambda r: "Find:" in r[24])
    tmux("send-keys", "-t", "bench", "-l", text)
    tmux("send-keys", "-t", "bench", "Enter")
    wait(lambda r: "Case sensitive" in r[24])
    tmux("send-keys", "-t", "bench", "y")
    wait(lambda r: "Whole word" in r[24])
    # As a user answers: long after the question's frame, so that the
    # terminal's frame interval (60 a second) does not hold the list back.
    time.sleep(0.1)
    t0 = time.monotonic()
    tmux("send-keys", "-t", "bench", "n")
    wait(lambda r: all(ROW.match(row[2:]) for row in r[1:23]))
    first = time.monotonic() - t0
    wait(lambda r: " hits in " in r[23] and "Searching" not in r[23])
    whole = time.monotonic() - t0
    stop()
    return first * 1000, whole * 1000


def rg_less_run(directory, text):
    t0 = time.monotonic()
    start("sh -c \"rg -F -n -- '%s' | less\"" % text, directory)
    # The first page is drawn when less shows its prompt below it.
    wait(lambda r: ROW.match(r[0]) and r[24].strip() == ":")
    first = time.monotonic() - t0
    tmux("send-keys", "-t", "bench", "G")
    wait(lambda r: "(END)" in r[24])
    whole = time.monotonic() - t0
    stop()
    return first * 1000, whole * 1000


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    binary, directory, runs, text = os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3]), \
        sys.argv[4]
    hits = subprocess.run([binary, "--grep", text, "KORVELTA.NDX"], cwd=directory,
                          stdout=subprocess.PIPE, check=False).stdout.count(b"\n")
    print("hits of %r: %d" % (text, hits))
    # A session that keeps the server up between the runs.
    tmux("new-session", "-d", "-s", "keep", "sleep 86400")
    ours, theirs = [], []
    for _ in range(runs):
        ours.append(brevadok_run(binary, directory, text))
        theirs.append(rg_less_run(directory, text))
    tmux("kill-server")
    for k, what in enumerate(("first screen", "whole list")):
        a = statistics.median(r[k] for r in ours)
        b = statistics.median(r[k] for r in theirs)
        print("%-12s  brevadok & %8.1f ms   rg -F -n | less %8.1f ms   ratio %.2f" %
              (what, a, b, a / b))


main()
