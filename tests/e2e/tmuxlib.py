"""Drives the brevadok binary in a private tmux server: start it at a fixed
size, press keys, read the pane's text and colours, and write the fixture
collections the tests browse."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

RULE_SECTION = "/" + "*" * 60 + "/"
RULE_GROUP = "/" + "=" * 60 + "/"

# The fixture collection: (section, [(group, [file lines])]).
FIXTURE_OUTLINE = [
    ("Alpha section", [
        ("First group", [
            "* ONE.TXT      The first file",
            "   It has a description line.",
            "* TWO.TXT      The second file",
        ]),
        ("Second group", [
            "* THREE.TXT    The third file",
        ]),
    ]),
    ("Beta section", [
        ("Odd bytes", [
            "* CTRL.TXT     Control bytes in a source file",
        ]),
    ]),
]

FIXTURE_NOTES = [
    "| Notes of the e2e collection",
    "| Second line of the notes",
]

CTRL_TEXT = b"bell\x07 esc\x1b[2J csi\x9b31m clear\x1bc end\n"


def index_text(outline, notes, title="E2E fixture collection"):
    lines = ["| +++ " + title, "| ~~~ Written by the end-to-end tests",
             "Skipped line.", "|NOTES:"] + notes + [""]
    for section, groups in outline:
        lines += [RULE_SECTION, "   " + section, RULE_SECTION, ""]
        for group, files in groups:
            lines += [RULE_GROUP, "   " + group, RULE_GROUP] + files + [""]
    return "\n".join(lines) + "\n"


def numbered_lines(name, count):
    return "".join("%s line %d\n" % (name, i) for i in range(1, count + 1))


def write_fixture(directory):
    """The small collection: a few files, one with control bytes."""
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(index_text(FIXTURE_OUTLINE, FIXTURE_NOTES))
    with open(os.path.join(directory, "ONE.TXT"), "w") as f:
        f.write(numbered_lines("one", 60))
        f.write("needle in the first file\n")
        f.write(numbered_lines("one tail", 40))
    with open(os.path.join(directory, "TWO.TXT"), "w") as f:
        f.write("two starts here\n")
        f.write("a Needle with a capital\n")
        f.write("needles are not whole words\n")
        f.write(numbered_lines("two", 10))
        f.write("the needle again\n")
    with open(os.path.join(directory, "THREE.TXT"), "w") as f:
        f.write(numbered_lines("three", 5))
    with open(os.path.join(directory, "CTRL.TXT"), "wb") as f:
        f.write(CTRL_TEXT)


def write_slow_search_fixture(directory, files=40, entries=2048, lines=4000):
    """A collection whose search for the whole word "absent-word" takes
    seconds whatever the search's speed-ups: every line holds the text many
    times, never as a whole word, so each place must be checked."""
    names = ["F%04d.TXT" % i for i in range(files)]
    listed = ["* %-12s generated" % names[i % files] for i in range(entries)]
    outline = [("Large section", [("All files", listed)])]
    with open(os.path.join(directory, "KORVELTA.NDX"), "w") as f:
        f.write(index_text(outline, ["| Slow collection"]))
    body = ("absent-wordy " * 19 + "\n") * lines
    for n in names:
        with open(os.path.join(directory, n), "w") as f:
            f.write(body)


PROMPT = "e2e$ "


class Session:
    """One brevadok run in its own tmux server. wrap: shell commands run
    in the pane before the program."""

    def __init__(self, binary, cols=80, rows=25, fixture=write_fixture, cwd=None, args=(),
                 env=None, shell=False, wrap=""):
        self.binary = os.path.abspath(binary)
        self.socket = "brevadok-e2e-%d-%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        self.tmp = tempfile.mkdtemp(prefix="brevadok-e2e-")
        self.cwd = cwd or os.path.join(self.tmp, "collection")
        if cwd is None:
            os.mkdir(self.cwd)
            if fixture is not None:
                fixture(self.cwd)
        conf = os.path.join(self.tmp, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\n"
                    "set -g default-terminal tmux-256color\nset -g history-limit 100\n"
                    "set -sg escape-time 0\n")
        environment = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "tmux-256color"}
        environment.update(env or {})
        self.tmux("-f", conf, "new-session", "-d", "-s", "boot", "-x", str(cols), "-y", str(rows),
                  "sleep 600")
        command = self.command = [self.binary] + list(args)
        env_args = []
        for k, v in environment.items():
            env_args += ["-e", "%s=%s" % (k, v)]
        # The shell prints a marker first, so the test can see its screen come back.
        # The shell survives a Ctrl-C meant for the program (a trap, not an
        # ignore, which the program would inherit).
        script = (wrap + "trap true INT; printf 'SHELL-SCREEN-MARK\\n'; sleep 0.3; " +
                  " ".join(shell_quote(c) for c in command) +
                  "; echo \"BREVADOK-EXIT=$?\"; sleep 600")
        if shell:
            # An interactive shell with job control, and the program not yet
            # started: the test types the command (see start_in_shell).
            env_args += ["-e", "PS1=" + PROMPT]
            window = ["bash", "--norc", "--noprofile", "-i"]
        else:
            window = ["sh", "-c", script]
        self.tmux("new-window", "-d", "-t", "boot:1", "-c", self.cwd, *env_args, *window)
        self.target = "boot:1"
        self.resize(cols, rows)

    def start_in_shell(self):
        """Types the program's command at the shell's prompt."""
        self.wait_for(lambda t: t.rstrip().endswith(PROMPT.rstrip()), what="the shell's prompt")
        self.text(" ".join(shell_quote(c) for c in self.command))
        self.keys("Enter")

    def tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-L", self.socket] + list(args),
                                capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def resize(self, cols, rows):
        self.tmux("resize-window", "-t", self.target, "-x", str(cols), "-y", str(rows))

    def keys(self, *names):
        """Each key on its own, with a pause after Esc so that it is not
        read as the Alt prefix of the next key."""
        for name in names:
            self.tmux("send-keys", "-t", self.target, name)
            time.sleep(0.12 if name in ("Escape", "Esc") else 0.03)

    def text(self, *keys):
        self.tmux("send-keys", "-t", self.target, "-l", *keys)
        time.sleep(0.03)

    def find(self, text, case_answer="Enter", word_answer="Enter"):
        """The find command: text typed into the field, then the answers to
        "Case sensitive search" and "Whole word search" (a key name each)."""
        self.keys("f")
        self.wait_text("Find:")
        self.text(text)
        self.keys("Enter")
        self.wait_text("Case sensitive search ? (")
        self.keys(case_answer)
        self.wait_text("Whole word search ? (")
        self.keys(word_answer)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", self.target)

    def screen_colours(self):
        return self.tmux("capture-pane", "-p", "-e", "-t", self.target)

    def rows(self):
        return self.screen().split("\n")

    def wait_for(self, predicate, timeout=5.0, what="condition"):
        deadline = time.time() + timeout
        while True:
            s = self.screen()
            if predicate(s):
                return s
            if time.time() > deadline:
                raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, s))
            time.sleep(0.05)

    def wait_text(self, needle, timeout=5.0):
        return self.wait_for(lambda s: needle in s, timeout, repr(needle))

    def info(self, fmt):
        return self.tmux("display-message", "-p", "-t", self.target, fmt).strip()

    def exit_status(self):
        m = re.search(r"BREVADOK-EXIT=(\d+)", self.screen())
        return int(m.group(1)) if m else None

    def wait_exit(self, timeout=5.0):
        """The program's exit status, once the shell after it has printed it."""
        s = self.wait_for(lambda s: "BREVADOK-EXIT=" in s, timeout, "the program to end")
        return int(re.search(r"BREVADOK-EXIT=(\d+)", s).group(1))

    def pid(self, timeout=5.0):
        """The program's process id (the child of the pane's shell)."""
        shell = int(self.info("#{pane_pid}"))
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                with open("/proc/%d/task/%d/children" % (shell, shell)) as f:
                    kids = f.read().split()
            except OSError:
                kids = []
            for k in kids:
                try:
                    with open("/proc/%s/comm" % k) as f:
                        if f.read().strip() == os.path.basename(self.binary)[:15]:
                            return int(k)
                except OSError:
                    pass
            time.sleep(0.05)
        raise AssertionError("no program process")

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def shell_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def row_of(screen, needle):
    for i, line in enumerate(screen.split("\n")):
        if needle in line:
            return i
    return -1


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def wakeups(pid):
    total = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def styled_rows(capture):
    """A capture-pane -e screen as rows of [(text, (fg, bg))], each colour as
    its SGR number (None for the default). tmux carries colours from one
    row to the next, so the rows are read in order."""
    rows, state = [], (None, None)
    for line in capture.split("\n"):
        runs, state = styled_runs(line, state)
        rows.append(runs)
    return rows


def styled_runs(line, state=(None, None)):
    runs, pos = [], 0
    fg, bg = state
    for m in SGR.finditer(line):
        if m.start() > pos:
            runs.append((line[pos:m.start()], (fg, bg)))
        params = m.group(1).split(";") if m.group(1) else ["0"]
        i = 0
        while i < len(params):
            p = int(params[i] or 0)
            if p == 0:
                fg = bg = None
            elif 30 <= p <= 37 or 90 <= p <= 97:
                fg = p
            elif 40 <= p <= 47 or 100 <= p <= 107:
                bg = p
            elif p == 39:
                fg = None
            elif p == 49:
                bg = None
            elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == "5":
                n = int(params[i + 2])
                colour = (30 if n < 8 else 82) + n if n < 16 else 1000 + n
                if p == 38:
                    fg = colour
                else:
                    bg = colour + 10
                i += 2
            i += 1
        pos = m.end()
    if pos < len(line):
        runs.append((line[pos:], (fg, bg)))
    return runs, (fg, bg)


def run(main):
    """Runs a test's main with the binary path; reports and exits."""
    if len(sys.argv) < 2:
        print("usage: %s path/to/brevadok" % sys.argv[0])
        sys.exit(2)
    if shutil.which("tmux") is None:
        print("tmux is not installed")
        sys.exit(1)
    try:
        main(os.path.abspath(sys.argv[1]))
    except AssertionError as e:
        print("FAIL:", e)
        sys.exit(1)
    print("ok")
