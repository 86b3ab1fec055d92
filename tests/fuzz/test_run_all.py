#!/usr/bin/env python3
"""fuzz/run-all on stand-in fuzzers (shell scripts that answer as libFuzzer
does: "INITED" once the corpus is loaded, the executed units on their last
line, exit 0 at the end of their time and another status on a finding).
Every run of every worker is counted, a worker goes on past a finding but
not past one while loading, undefined behaviour halts, and the run's folder
is gone afterwards, also when the run is stopped by a signal.

  test_run_all.py RUN_ALL
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

# A file beside the stand-in, named after it, holds the runs it has made
# (over all workers), so that each run can behave differently. Each run makes
# a folder in the scratch place, as the real harness does, and leaves it
# when it ends early, as a crash would.
FAKE = r"""#!/bin/sh
for arg; do case $arg in -max_total_time=*) seconds=${arg#*=};; esac; done
dir=$(dirname "$0")
name=$(basename "$0")
mine=$(mktemp -d "$BREVADOK_FUZZ_TMPDIR/brevadok-fuzz-XXXXXX") || exit 3
echo "$BREVADOK_FUZZ_TMPDIR" >>"$dir/scratch"
echo "$UBSAN_OPTIONS" >"$dir/ubsan"
run=$(flock "$dir/lock" sh -c "echo x >>'$dir/$name.runs'; wc -l <'$dir/$name.runs'")
case $name in
  load_failing_fuzzer)
    echo "stat::number_of_executed_units: 2"; exit 1;;
esac
echo "#2	INITED cov: 1"
case $name in
  finding_fuzzer)
    if [ "$run" -le 2 ]; then
      echo "==1== ERROR: libFuzzer: deadly signal"
      echo "stat::number_of_executed_units: 300"; exit 77
    fi;;
  slow_fuzzer)
    sleep "$seconds"; echo "stat::number_of_executed_units: 5"; exit 0;;
esac
rmdir "$mine"
echo "#1000	DONE   cov: 1 exec/s: 1000"
echo "stat::number_of_executed_units: 1000"
"""


def make_bin(top, names):
    bin_dir = os.path.join(top, "bin")
    os.makedirs(os.path.join(bin_dir, "corpus"))
    for name in names:
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write(FAKE)
        os.chmod(path, 0o755)
    return bin_dir


def scratch_places(bin_dir):
    try:
        with open(os.path.join(bin_dir, "scratch")) as f:
            return set(f.read().split())
    except FileNotFoundError:
        return set()


def table_row(out, name):
    m = re.search(r"^   %s +(\d+) +(\d+) +(\d+) +(\d+) +(yes|no)$" % name, out, re.M)
    return (int(m.group(2)), int(m.group(3))) if m else None


def run(run_all, bin_dir, fuzzers, jobs, seconds):
    env = dict(os.environ, FUZZERS=" ".join(fuzzers), FUZZ_JOBS=str(jobs),
               FUZZ_SECONDS=str(seconds))
    env.pop("UBSAN_OPTIONS", None)
    return subprocess.run([run_all, bin_dir], env=env, capture_output=True, text=True)


def main(argv):
    run_all = os.path.abspath(argv[1])
    failures = []

    def check(ok, what, out=""):
        if not ok:
            failures.append(what + ("\n" + out if out else ""))

    with tempfile.TemporaryDirectory() as top:
        bin_dir = make_bin(top, ["steady_fuzzer", "finding_fuzzer", "load_failing_fuzzer"])

        r = run(run_all, bin_dir, ["steady_fuzzer"], 3, 2)
        check(r.returncode == 0, "a clean run exits 0", r.stdout + r.stderr)
        row = table_row(r.stdout, "steady_fuzzer")
        check(row is not None and row[0] == 3000, "three workers' executions all counted",
              r.stdout)
        with open(os.path.join(bin_dir, "ubsan")) as f:
            check("halt_on_error=1" in f.read(), "undefined behaviour halts the fuzzers")

        # Two workers: the first two runs between them find something, and
        # each worker goes on with a clean run.
        r = run(run_all, bin_dir, ["finding_fuzzer"], 2, 2)
        check(r.returncode == 1, "a finding fails the run", r.stdout)
        check(r.stdout.count("FAILED") == 2, "each finding reported", r.stdout)
        row = table_row(r.stdout, "finding_fuzzer")
        check(row is not None and row[0] == 2 * 300 + 2 * 1000,
              "the runs that found something and those after them counted", r.stdout)

        r = run(run_all, bin_dir, ["load_failing_fuzzer"], 1, 2)
        check(r.returncode == 1 and "while loading the corpus" in r.stdout,
              "a failure while loading the corpus reported", r.stdout)
        with open(os.path.join(bin_dir, "load_failing_fuzzer.runs")) as f:
            check(len(f.read().split()) == 1, "no second run after a failure while loading")

        places = scratch_places(bin_dir)
        check(len(places) == 3, "one scratch place a run: %s" % places)
        check(not any(os.path.exists(p) for p in places),
              "the scratch places removed, also after crashed runs: %s" % places)

    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        with tempfile.TemporaryDirectory() as top:
            bin_dir = make_bin(top, ["slow_fuzzer"])
            env = dict(os.environ, FUZZERS="slow_fuzzer", FUZZ_JOBS="2", FUZZ_SECONDS="60")
            p = subprocess.Popen([run_all, bin_dir], env=env, start_new_session=True,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 10
            while len(scratch_places(bin_dir)) == 0 and time.monotonic() < deadline:
                time.sleep(0.05)
            time.sleep(0.3)
            # As the terminal does: the signal to the whole foreground group.
            os.killpg(p.pid, sig)
            try:
                rc = p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
                rc = None
            check(rc == 128 + sig, "%s ends the run with its status (%s)" % (sig.name, rc))
            places = scratch_places(bin_dir)
            check(len(places) == 1 and not any(os.path.exists(d) for d in places),
                  "%s: the scratch place removed: %s" % (sig.name, places))
            left = subprocess.run(["pgrep", "-f", os.path.join(bin_dir, "slow_fuzzer")],
                                  capture_output=True, text=True).stdout.split()
            check(not left, "%s: no fuzzer left running: %s" % (sig.name, left))

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
