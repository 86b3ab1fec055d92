"""Names of the file system and the collection's text, as the real binary's
text commands write them: never a control byte to a terminal, one finding
a line whatever a name holds. In a UTF-8 locale every control byte is its
code page 437 glyph; in the C locale a terminal gets ^X (and <9B> for a C1
control), a pipe the stored bytes; --cat --raw always the stored bytes.
Standard output and standard error are each a pseudo-terminal or a pipe."""
import os
import select
import shutil
import subprocess
import tempfile
import tty

import tmuxlib

TITLE = b"\x1b]0;owned\x07.C"  # sets the terminal's window title
SPLIT = b"NL\nNAME.C"
CSI = b"CSI\x9b2J.C"


def run(binary, args, cwd, lang, out_tty, err_tty):
    """Exit status, standard output and standard error; each stream a
    pseudo-terminal (raw: no newline translation) or a pipe."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": lang, "TERM": "xterm"}
    ptys = {}
    for name, wanted in (("out", out_tty), ("err", err_tty)):
        if wanted:
            master, slave = os.openpty()
            tty.setraw(slave)
            ptys[name] = (master, slave)
    p = subprocess.Popen([binary] + args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                         stdout=ptys["out"][1] if out_tty else subprocess.PIPE,
                         stderr=ptys["err"][1] if err_tty else subprocess.PIPE)
    for _, slave in ptys.values():
        os.close(slave)
    got = {"out": b"", "err": b""}
    fds = {master: name for name, (master, _) in ptys.items()}
    if not out_tty:
        fds[p.stdout.fileno()] = "out"
    if not err_tty:
        fds[p.stderr.fileno()] = "err"
    while fds:
        ready, _, _ = select.select(list(fds), [], [], 20)
        assert ready, "the command did not end"
        for fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:  # a pseudo-terminal whose other end is closed
                data = b""
            if data:
                got[fds[fd]] += data
            else:
                del fds[fd]
    for master, _ in ptys.values():
        os.close(master)
    return p.wait(timeout=20), got["out"], got["err"]


def no_control(data, lang):
    """No C0 or C1 control but the newline, in the locale's characters."""
    text = data.decode("utf-8") if lang == "C.UTF-8" else data.decode("latin-1")
    bad = [c for c in text if (c < " " or "\x7f" <= c < "\xa0") and c != "\n"]
    assert not bad, data


def unnamed_files(binary, work):
    """--check names each file no line names, one finding a line."""
    coll = os.path.join(work, "names")
    os.mkdir(coll)
    tmuxlib.write_fixture(coll)
    for name in (TITLE, SPLIT, CSI):
        with open(os.path.join(os.fsencode(coll), name), "w") as f:
            f.write("a file the index does not name\n")
    index = b"KORVELTA.NDX: "
    glyphs = ["\u2190]0;owned\u2022.C".encode(), "NL\u25d9NAME.C".encode(),
              "CSI\u00a22J.C".encode()]
    forms = [
        # (locale, standard output a terminal, the three names as written)
        ("C.UTF-8", False, glyphs),
        ("C.UTF-8", True, glyphs),
        ("C", True, [b"^[]0;owned^G.C", b"NL^JNAME.C", b"CSI<9B>2J.C"]),
        ("C", False, [TITLE, b"NL^JNAME.C", CSI]),
    ]
    for lang, out_tty, shown in forms:
        code, out, err = run(binary, ["--check"], coll, lang, out_tty, False)
        assert code == 1, (lang, out_tty, code, err)
        want = sorted(index + b'"' + s + b'": no file line names it\n' for s in shown)
        lines = out.split(b"\n")[:-1]
        assert sorted(l + b"\n" for l in lines) == want, (lang, out_tty, out)
        if lang == "C.UTF-8" or out_tty:
            no_control(out, lang)


def index_found_in_folder(binary, work):
    """The index found as a folder's only .NDX, in the findings and in the
    loader's reasons on standard error."""
    coll = os.fsencode(os.path.join(work, "found"))
    os.mkdir(coll)
    good = os.path.join(coll, TITLE[:-2] + b".NDX")
    with open(good, "w") as f:
        f.write(tmuxlib.index_text(tmuxlib.FIXTURE_OUTLINE, tmuxlib.FIXTURE_NOTES))
    for lang, err_tty, shown in [("C.UTF-8", False, "\u2190]0;owned\u2022.NDX".encode()),
                                 ("C", True, b"^[]0;owned^G.NDX")]:
        code, out, err = run(binary, ["--check", "found"], work, lang, err_tty, err_tty)
        assert code == 1, (code, err)
        assert out.startswith(b"found/" + shown + b":"), out
        no_control(out, lang)
    with open(good, "w") as f:
        f.write("| +++ cut short\n")
    found_forms = [("C.UTF-8", False, "\u2190]0;owned\u2022.NDX".encode()),
                   ("C", True, b"^[]0;owned^G.NDX"), ("C", False, TITLE[:-2] + b".NDX")]
    for lang, err_tty, shown in found_forms:
        code, out, err = run(binary, ["--list", "found"], work, lang, False, err_tty)
        assert code == 2, (code, err)
        assert b"brevadok: found/" + shown + b":" in err, err
        if lang == "C.UTF-8" or err_tty:
            no_control(err, lang)


def text_to_terminal(binary, work):
    """The collection's text: ^X on a terminal in the C locale, tab kept,
    the stored bytes to a pipe and with --raw."""
    coll = os.path.join(work, "text")
    os.mkdir(coll)
    tmuxlib.write_fixture(coll)
    ctrl = tmuxlib.CTRL_TEXT
    cases = [
        (["--cat", "CTRL.TXT"], True, b"bell^G esc^[[2J csi<9B>31m clear^[c end\n"),
        (["--cat", "CTRL.TXT"], False, ctrl),
        (["--cat", "--raw", "CTRL.TXT"], True, ctrl),
        (["--grep", "bell"], True, b"CTRL.TXT:1:bell^G esc^[[2J csi<9B>31m clear^[c end\n"),
        (["--grep", "bell"], False, b"CTRL.TXT:1:" + ctrl),
    ]
    for args, out_tty, want in cases:
        code, out, err = run(binary, args, coll, "C", out_tty, False)
        assert (code, out) == (0, want), (args, out_tty, code, out, err)
    with open(os.path.join(coll, "ONE.TXT"), "wb") as f:
        f.write(b"a\ttab\n")
    code, out, err = run(binary, ["--cat", "ONE.TXT"], coll, "C", True, False)
    assert (code, out) == (0, b"a\ttab\n"), (code, out, err)


def main(binary):
    binary = os.path.abspath(binary)
    work = tempfile.mkdtemp(prefix="brevadok-e2e-names-")
    try:
        unnamed_files(binary, work)
        index_found_in_folder(binary, work)
        text_to_terminal(binary, work)
    finally:
        shutil.rmtree(work)


tmuxlib.run(main)
