#!/usr/bin/env bash
# Compares what brevadok and less cost the terminal, both run on the same
# 80x25 pseudo-terminal in one run: the time from the start to the end of
# the first frame (brevadok and less on the same index file), and the bytes
# written for one Down and one PgDn in a viewer of a long file.
#
#   bench/compare_terminal.sh [BREVADOK] [RUNS] [TERM...]
#
# BREVADOK is the binary (default build/release/brevadok, made by
# `cmake --preset release && cmake --build build/release`); each program
# runs RUNS times per terminal type (default 11) and the medians are
# reported. The terminal types default to xterm-256color, tmux-256color
# and linux.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin=${1:-$root/build/release/brevadok}
runs=${2:-11}
shift $(($# > 2 ? 2 : $#))
terms=("$@")
[ ${#terms[@]} -gt 0 ] || terms=(xterm-256color tmux-256color linux)
[ -x "$bin" ] || { echo "compare_terminal.sh: $bin not built" >&2; exit 2; }
command -v less >/dev/null || { echo "compare_terminal.sh: less is not installed" >&2; exit 2; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
drive=(python3 "$here/pty_drive.py" --cols 80 --rows 25 --cwd "$root/examples")

# Down in Sections, Enter, Enter, Down in Files, Enter: the viewer of
# BIGTABLE.C, the collection's long file.
to_viewer=(cap:kcud1 '\r' '\r' cap:kcud1 '\r')

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

printf '%-16s %-26s %10s %10s %8s\n' TERM measure brevadok less ratio
for term in "${terms[@]}"; do
  infocmp "$term" >/dev/null 2>&1 || { echo "compare_terminal.sh: no terminfo for $term" >&2; exit 2; }
  b_start=() l_start=() b_down=() b_pgdn=() l_down=() l_pgdn=()
  for ((i = 0; i < runs; i++)); do
    # Alternating, so that a busy moment of the machine hits both alike.
    read -r s d p < <("${drive[@]}" --term "$term" --quit '\ex' --setup "${to_viewer[@]}" \
      --measure cap:kcud1 cap:knp -- "$bin" KORVELTA.NDX)
    b_start+=("$s") b_down+=("$d") b_pgdn+=("$p")
    read -r s < <("${drive[@]}" --term "$term" -- less KORVELTA.NDX)
    l_start+=("$s")
    read -r s d p < <("${drive[@]}" --term "$term" --measure cap:kcud1 cap:knp -- less BIGTABLE.C)
    l_down+=("$d") l_pgdn+=("$p")
  done
  bs=$(printf '%s\n' "${b_start[@]}" | median) ls=$(printf '%s\n' "${l_start[@]}" | median)
  bd=$(printf '%s\n' "${b_down[@]}" | median) ld=$(printf '%s\n' "${l_down[@]}" | median)
  bp=$(printf '%s\n' "${b_pgdn[@]}" | median) lp=$(printf '%s\n' "${l_pgdn[@]}" | median)
  printf '%-16s %-26s %10s %10s %8s\n' "$term" "start-up to first frame µs" "$bs" "$ls" "$(ratio "$bs" "$ls")"
  printf '%-16s %-26s %10s %10s %8s\n' "$term" "viewer Down, bytes" "$bd" "$ld" "$(ratio "$bd" "$ld")"
  printf '%-16s %-26s %10s %10s %8s\n' "$term" "viewer PgDn, bytes" "$bp" "$lp" "$(ratio "$bp" "$lp")"
done
