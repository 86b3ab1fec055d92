"""Waiting for a key costs no measurable CPU and (almost) no wake-ups."""
import os
import time

import tmuxlib

SECONDS = 10.0


def main(binary):
    with tmuxlib.Session(binary, 80, 25) as s:
        s.wait_text("Sections")
        pid = s.pid()
        time.sleep(0.3)
        ticks0, wake0, t0 = tmuxlib.cpu_ticks(pid), tmuxlib.wakeups(pid), time.time()
        time.sleep(SECONDS)
        ticks1, wake1, t1 = tmuxlib.cpu_ticks(pid), tmuxlib.wakeups(pid), time.time()
        hz = os.sysconf("SC_CLK_TCK")
        cpu = (ticks1 - ticks0) / hz / (t1 - t0)
        wake_rate = (wake1 - wake0) / (t1 - t0)
        print("idle: %.2f%% CPU, %.1f wake-ups/s" % (cpu * 100, wake_rate))
        assert cpu < 0.005, cpu
        assert wake_rate <= 3, wake_rate
        s.keys("M-x")
        assert s.wait_exit() == 0


tmuxlib.run(main)
