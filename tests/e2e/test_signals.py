"""Every signal whose default action ends the process gives the terminal
back first (the shell's screen, the cursor shown, keypad mode off) and then
ends the process as the signal does, so the shell sees 128 + the signal."""
import os
import signal

import tmuxlib

SIGNALS = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE, signal.SIGVTALRM,
           signal.SIGXCPU, signal.SIGPROF, signal.SIGQUIT, signal.SIGSYS, signal.SIGIO,
           signal.SIGRTMIN, signal.SIGRTMAX]


def main(binary):
    for sig in SIGNALS:
        name = "signal %d" % sig
        # No core files from the signals whose default dumps one.
        with tmuxlib.Session(binary, 80, 25, wrap="ulimit -c 0; ") as s:
            s.wait_text("Sections")
            assert s.info("#{alternate_on}") == "1", name
            assert s.info("#{keypad_flag}") == "1", name
            os.kill(s.pid(), sig)
            assert s.wait_exit() == 128 + sig, name
            assert "SHELL-SCREEN-MARK" in s.screen(), name
            assert s.info("#{alternate_on}") == "0", name
            assert s.info("#{cursor_flag}") == "1", name
            assert s.info("#{keypad_flag}") == "0", name


tmuxlib.run(main)
