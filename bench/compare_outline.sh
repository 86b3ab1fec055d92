#!/usr/bin/env bash
# Times the first screen of a collection without an index, the outline made
# from its tree: a generated tree of 1,300 files in folders (DOS-era C,
# assembly and Pascal, a comment at the top of most), from the directory
# against `ls -R` of the same tree, and from a ZIP of it against the same
# ZIP with the index --make-index writes for it. The real binary on a
# pseudo-terminal (bench/pty_run.py, no search), warm cache, medians of RUNS
# interleaved.
#
#   bench/compare_outline.sh [BENCH_BUILD_DIR] [RUNS]
#
# BENCH_BUILD_DIR is the bench build's bench directory (default
# build/bench/bench); the brevadok binary is the one beside it, one level up.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-build/bench/bench}
runs=${2:-21}
brevadok=$bin/../brevadok
[ -x "$brevadok" ] || { echo "compare_outline.sh: $brevadok not built (make bench)" >&2; exit 2; }
brevadok=$(cd "$(dirname "$brevadok")" && pwd)/$(basename "$brevadok")

work=$(mktemp -d /tmp/brevadok-compare-outline-XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, random, sys, zipfile
work = sys.argv[1]
tree = os.path.join(work, "tree", "TOOLS")
rnd = random.Random(24)
kinds = [(".C", "/* %s */\n"), (".H", "// %s\n"), (".ASM", "; %s\n"), (".PAS", "{ %s }\n")]
files = 0
for top in range(8):
    for sub in range(5):
        folder = os.path.join(tree, "PART%d" % top, "SUB%d" % sub, "LIB")[: None if sub % 2 else -4]
        os.makedirs(folder, exist_ok=True)
        for k in range(1300 // 40 + (1 if top * 5 + sub < 1300 % 40 else 0)):
            ext, comment = kinds[rnd.randrange(len(kinds))]
            name = "F%03d%s" % (k, ext)
            lines = []
            if rnd.random() < 0.8:
                lines.append(comment % ("module %d of part %d" % (k, top)))
            for _ in range(rnd.randrange(200, 400)):
                lines.append(" " * rnd.randrange(8) + "x%d = y%d + %d;\n" % (k, rnd.randrange(99), rnd.randrange(9999)))
            with open(os.path.join(folder, name), "w") as f:
                f.writelines(lines)
            files += 1
print("%d files" % files, file=sys.stderr)
def pack(dst, extra=None):
    with zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        if extra:
            z.writestr(extra[0], extra[1])
        for root, _, names in os.walk(os.path.join(work, "tree")):
            for n in sorted(names):
                full = os.path.join(root, n)
                z.write(full, os.path.relpath(full, os.path.join(work, "tree")))
pack(os.path.join(work, "TREE.ZIP"))
PY
# The index for the same ZIP, kept in the outline's top (TOOLS/).
"$brevadok" --make-index "$work/TREE.ZIP" >"$work/KORVELTA.NDX" 2>/dev/null
python3 - "$work" <<'PY'
import os, shutil, sys, zipfile
work = sys.argv[1]
with zipfile.ZipFile(os.path.join(work, "TREE.ZIP")) as src, \
     zipfile.ZipFile(os.path.join(work, "INDEXED.ZIP"), "w", zipfile.ZIP_DEFLATED, compresslevel=6) as dst:
    dst.write(os.path.join(work, "KORVELTA.NDX"), "TOOLS/KORVELTA.NDX")
    for info in src.infolist():
        dst.writestr(info, src.read(info.filename))
PY

# The same directory with that index, for the floor: the program's own start.
cp -r "$work/tree" "$work/indexed"
cp "$work/KORVELTA.NDX" "$work/indexed/TOOLS/KORVELTA.NDX"

export LC_ALL=C
cat "$work/TREE.ZIP" "$work/INDEXED.ZIP" >/dev/null
ls -R "$work/tree" "$work/indexed" >/dev/null
python3 - "$here" "$brevadok" "$work" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
here, brevadok, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def first_screen(argument):
    out = subprocess.run([sys.executable, os.path.join(here, "pty_run.py"), brevadok, work,
                          argument, "-"], check=True, capture_output=True, text=True).stdout
    return float(out.split()[0])
def ls_r():
    start = time.monotonic()
    subprocess.run(["ls", "-R", os.path.join(work, "tree")], check=True, stdout=subprocess.DEVNULL)
    return (time.monotonic() - start) * 1000
def ls_r_on_pty():
    # As a user sees it: on a terminal of 80 x 25, to its last byte.
    import fcntl, pty, struct, termios
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execvp("ls", ["ls", "-R", os.path.join(work, "tree")])
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    return (time.monotonic() - start) * 1000
rows = {"ls": [], "ls_pty": [], "dir": [], "dir_indexed": [], "zip": [], "indexed": []}
for _ in range(runs):
    rows["ls"].append(ls_r())
    rows["ls_pty"].append(ls_r_on_pty())
    rows["dir"].append(first_screen("tree"))
    rows["dir_indexed"].append(first_screen("indexed/TOOLS"))
    rows["zip"].append(first_screen("TREE.ZIP"))
    rows["indexed"].append(first_screen("INDEXED.ZIP"))
m = {k: statistics.median(v) for k, v in rows.items()}
print("| what | median of %d |" % runs)
print("|---|---|")
print("| `ls -R` of the tree (1,300 files) to /dev/null | %.1f ms |" % m["ls"])
print("| `ls -R` of the tree on the pty (80 x 25), to its last byte | %.1f ms |" % m["ls_pty"])
print("| brevadok TREE (the outline from the directory): start to first screen | %.1f ms (%.2fx `ls -R`) |"
      % (m["dir"], m["dir"] / m["ls"]))
print("| the same against `ls -R` on the pty | %.2fx |" % (m["dir"] / m["ls_pty"]))
print("| brevadok on the same directory with its index: start to first screen | %.1f ms |"
      % m["dir_indexed"])
print("| brevadok INDEXED.ZIP (the same files and their index): start to first screen | %.1f ms |" % m["indexed"])
print("| brevadok TREE.ZIP (the outline from the ZIP): start to first screen | %.1f ms (%.2fx with the index) |"
      % (m["zip"], m["zip"] / m["indexed"]))
PY
