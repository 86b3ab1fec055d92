"""A terminal that does not read (a stalled link: the master is not read)
cannot keep the program alive: SIGTERM, SIGINT and SIGHUP end it within a
second, ending by the signal (status 128 + n), while a frame's write is
blocked on it."""
import os
import signal

import ptylib
import tmuxlib


def main(binary):
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        with ptylib.PtyRun(binary) as run:
            run.wait_output(b"Sections")
            run.fill_terminal()
            os.kill(run.pid, sig)
            status, _, waited = run.wait_end(3.0)
            print("%s while blocked: status %s after %.3f s" % (sig.name, status, waited))
            assert status is not None, "%s: still running 3 s later" % sig.name
            assert status == 128 + sig, (sig.name, status)
            assert run.signalled, "%s: the process did not end by the signal" % sig.name
            assert waited < 1.0, (sig.name, waited)


tmuxlib.run(main)
