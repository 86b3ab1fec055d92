#!/usr/bin/env bash
# Memory checks on whole processes:
#  - peak resident memory of a full search over the largest collection
#    (2048 files, the needle in the last line of the last one) must stay
#    under 16 MiB, and so must searches over 2048 files of 1 MiB each
#    (each name a link to one file): lines of C text far past the 4095 the
#    viewer keeps, and lines too long for the pre-filter, so that every file
#    goes through the viewer loader;
#  - valgrind's memcheck on a scripted browsing run (lists, viewer, Notes,
#    find and next, Esc in a search) must show no invalid read or write.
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

keys='down down enter enter end pgup enter pgdn right right left esc f4 pgdn esc
      f1 down enter enter enter f text:xyzzy_needle enter y n n n esc esc
      f text:RETURN enter n y n hold:40 esc n f2 f4 f text:zz enter enter enter esc'
if valgrind --error-exitcode=9 --leak-check=no --track-origins=yes -q \
    "$driver" --keys "$(echo $keys)" "$work/small" >"$work/screen" 2>"$work/valgrind"; then
  echo "valgrind memcheck on a browsing run: no invalid access"
else
  echo "valgrind memcheck on a browsing run: FAILED"
  cat "$work/valgrind"
  status=1
fi
exit $status
