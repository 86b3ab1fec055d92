#!/usr/bin/env bash
# Times brevadok's full-text search end to end, the real binary on a
# pseudo-terminal (from the key that starts the search to the match drawn,
# or the status bar back when nothing matches), beside `rg -F -c` and
# `grep -rF -c` over the same files, plain, ignoring case (-i) and whole
# words (-w), all with a warm cache, in one run; prints medians and ratios,
# and how long Esc takes to stop a search that costs the most; then the same
# for the text command `brevadok --grep` against `rg -F -n` and `grep -rFn`,
# and `brevadok --grep -E` against `rg -n -e` and `grep -rEn`.
#
#   bench/compare.sh [BENCH_BUILD_DIR] [RUNS]
#   CPUS=0,1 bench/compare.sh ...     everything pinned to those CPUs
#
# BENCH_BUILD_DIR is where brevadok_gen was built (default build/bench/bench,
# `make bench`); brevadok is taken from its parent. RUNS defaults to 15.
set -eu

bin=${1:-build/bench/bench}
runs=${2:-15}
here=$(cd "$(dirname "$0")" && pwd)
gen=$bin/brevadok_gen
brevadok=$bin/../brevadok
for tool in "$gen" "$brevadok"; do
  [ -x "$tool" ] || { echo "compare.sh: $tool not built (make bench)" >&2; exit 2; }
done
for tool in rg grep python3; do
  command -v "$tool" >/dev/null ||
    { echo "compare.sh: $tool missing (scripts/install-deps)" >&2; exit 2; }
done
gen=$(cd "$(dirname "$gen")" && pwd)/$(basename "$gen")
brevadok=$(cd "$(dirname "$brevadok")" && pwd)/$(basename "$brevadok")

work=$(mktemp -d /tmp/brevadok-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
coll=$work/collection
"$gen" "$coll"
needle=xyzzy_needle
absent=xyzzy_absent
printf 'collection: %s files, %s lines, %s bytes\n' "$(ls "$coll" | wc -l)" \
  "$(cat "$coll"/* | wc -l)" "$(cat "$coll"/* | wc -c)"

export LC_ALL=C
cat "$coll"/* >/dev/null  # warm the cache
pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")
"${pin[@]}" python3 "$here/compare.py" "$brevadok" "$coll" "$needle" "$absent" "$runs" "$work/esc"
# The text command: brevadok --grep beside rg -F -n and grep -rFn, the
# outputs compared as sets of (file, line); the needle, no match, a name of
# moderate use and a word on one line in twelve.
echo
"${pin[@]}" python3 "$here/compare_grep.py" "$brevadok" "$coll" "$runs" "$needle" "$absent" \
  memcpy return
# Regular expressions: brevadok --grep -E beside rg -e and grep -E, with a
# literal every match holds, without one (every file read once), and
# patterns that take a backtracking engine exponential time.
echo
"${pin[@]}" python3 "$here/compare_grep.py" --regex "$brevadok" "$coll" "$runs" \
  'xyzzy_ne+dle' 'memcpy\s*\(' 'return\s+[a-z_]+;' '[0-9]{4,}' '^\s*}\s*$' '(x+x+)+y' \
  '(a|aa)+$'
# The same on a collection shaped like a tree of DOS sources (CR LF, a
# third ended by a Ctrl-Z, mixed sizes, some long lines), from a rare text
# to one on most lines, in both locales.
dos=$work/dos
"$gen" "$dos" --dos --files 1300 --lines 270
printf '\nDOS-shaped collection: %s files, %s lines, %s bytes\n' "$(ls "$dos" | wc -l)" \
  "$(cat "$dos"/* | wc -l)" "$(cat "$dos"/* | wc -c)"
cat "$dos"/* >/dev/null
for locale in C C.UTF-8; do
  LC_ALL=$locale "${pin[@]}" python3 "$here/compare_grep.py" --plain "$brevadok" "$dos" "$runs" \
    "$needle" sixty_four the int common e
done
