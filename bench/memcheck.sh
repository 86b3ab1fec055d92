#!/usr/bin/env bash
# Memory checks on whole processes:
#  - peak resident memory of a full search over the largest collection
#    (2048 files, the needle in the last line of the last one) must stay
#    under 16 MiB, and so must searches over 2048 files of 1 MiB each
#    (each name a link to one file): lines of C text far past the 4095 the
#    viewer keeps, and lines too long for the pre-filter, so that every file
#    goes through the viewer loader;
#  - a source file of about 100 MB read whole (--whole-files, the needle in
#    its last line, so that the search loads all of it) must stay under 3
#    times the file's size;
#  - valgrind's memcheck on scripted browsing runs (lists, viewer, Notes,
#    find, next and previous, Esc in a search; then the reading options
#    switched on: tabs, line numbers, whole files, q, messages, quick find, the
#    help) must show no invalid read or write.
#
#   bench/memcheck.sh [BENCH_BUILD_DIR]     (default build/bench/bench)
set -eu

bin=${1:-build/bench/bench}
gen=$(cd "$bin" && pwd)/brevadok_gen
driver=$(cd "$bin" && pwd)/search_driver
work=$(mktemp -d /tmp/brevadok-memcheck-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$gen" "$work/largest"
"$gen" "$work/small" --sections 4 --groups 8 --files 24 --lines 120 --spread 40
status=0

peak_kb=$(/usr/bin/time -f %M "$driver" "$work/largest" xyzzy_needle 2>&1 >/dev/null | tail -1)
printf 'peak resident memory of a full search: %d KiB (limit 16384 KiB)\n' "$peak_kb"
[ "$peak_kb" -lt 16384 ] || status=1

for kind in lines long; do
  big=$work/big-$kind
  "$gen" "$big" --lines 1 --spread 0 >/dev/null
  if [ $kind = lines ]; then
    yes '	for (i = 0; i < count; i++) total += weight[i] * value[i];' | head -c 1048576 >"$work/one"
  else
    yes "$(printf '%0300d' 7)" | head -c 1048576 >"$work/one"
  fi
  for f in "$big"/TEXT*.C; do ln -f "$work/one" "$f"; done
  for mode in "" --ignore-case; do
    peak_kb=$(/usr/bin/time -f %M "$driver" $mode "$big" absent_text 2>&1 >/dev/null | tail -1)
    printf 'peak resident memory, 2048 files of 1 MiB (%s%s): %d KiB (limit 16384 KiB)\n' \
      "$kind" "${mode:+, $mode}" "$peak_kb"
    [ "$peak_kb" -lt 16384 ] || status=1
  done
done

"$gen" "$work/huge" --sections 1 --groups 1 --files 1 --notes 3 --lines 4000000 --spread 0 \
  >/dev/null
size_kb=$(($(stat -c %s "$work/huge/SORT0000.C") / 1024))
peak_kb=$(/usr/bin/time -f %M "$driver" --whole-files "$work/huge" xyzzy_needle 2>&1 >/dev/null |
  tail -1)
printf 'peak resident memory, a file of %d KiB read whole: %d KiB (limit %d KiB)\n' \
  "$size_kb" "$peak_kb" $((3 * size_kb))
[ "$peak_kb" -lt $((3 * size_kb)) ] || status=1
rm -rf "$work/huge"

keys='down down enter enter end pgup enter pgdn right right left esc f4 pgdn esc
      f1 down enter enter enter f text:xyzzy_needle enter y n n n esc esc
      f text:RETURN enter n y n hold:40 esc n f2 f4 f text:zz enter enter enter esc'
options='t l w q m enter enter enter right right end pgup left / text:RETURN enter n p p
         hold:40 esc p help t l w esc / text:zz enter n p esc w'
for run in "$keys" "$keys $options"; do
  what="a browsing run"
  [ "$run" = "$keys" ] || what="a browsing run with the reading options"
  if valgrind --error-exitcode=9 --leak-check=no --track-origins=yes -q \
      "$driver" --keys "$(echo $run)" "$work/small" >"$work/screen" 2>"$work/valgrind"; then
    echo "valgrind memcheck on $what: no invalid access"
  else
    echo "valgrind memcheck on $what: FAILED"
    cat "$work/valgrind"
    status=1
  fi
done
exit $status
