"""Waiting for a key costs no measurable CPU and (almost) no wake-ups: in the
lists, in the find field and at a yes/no question."""
import os
import time

import tmuxlib

SECONDS = 10.0
DIALOG_SECONDS = 5.0


def measure(s, pid, seconds, what):
    time.sleep(0.3)
    ticks0, wake0, t0 = tmuxlib.cpu_ticks(pid), tmuxlib.wakeups(pid), time.time()
    time.sleep(seconds)
    ticks1, wake1, t1 = tmuxlib.cpu_ticks(pid), tmuxlib.wakeups(pid), time.time()
    hz = os.sysconf("SC_CLK_TCK")
    cpu = (ticks1 - ticks0) / hz / (t1 - t0)
    wake_rate = (wake1 - wake0) / (t1 - t0)
    print("idle %s: %.2f%% CPU, %.1f wake-ups/s" % (what, cpu * 100, wake_rate))
    assert cpu < 0.005, (what, cpu)
    assert wake_rate <= 3, (what, wake_rate)


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        pid = s.pid()
        measure(s, pid, SECONDS, "in the lists")
        s.keys("f")
        s.wait_text("Find:")
        measure(s, pid, DIALOG_SECONDS, "in the find field")
        s.text("needle")
        s.keys("Enter")
        s.wait_text("Case sensitive search ? (")
        measure(s, pid, DIALOG_SECONDS, "at a question")
        s.keys("Enter", "Enter")
        s.wait_text("needle in the first file")
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
