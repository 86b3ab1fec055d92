#!/usr/bin/env bash
# Times brevadok's full-text search from the first file to a needle in the
# last line of the last file against grep over the same files, both with a
# warm cache, as whole processes.
#
#   bench/compare.sh [BENCH_BUILD_DIR] [RUNS]
#
# BENCH_BUILD_DIR is where brevadok_gen and search_driver were built
# (default build/bench/bench); each command runs RUNS times (default 15)
# and the median is reported.
set -eu

bin=${1:-build/bench/bench}
runs=${2:-15}
gen=$bin/brevadok_gen
driver=$bin/search_driver
for tool in "$gen" "$driver"; do
  [ -x "$tool" ] || { echo "compare.sh: $tool not built (make bench)" >&2; exit 2; }
done
gen=$(cd "$(dirname "$gen")" && pwd)/$(basename "$gen")
driver=$(cd "$(dirname "$driver")" && pwd)/$(basename "$driver")

work=$(mktemp -d /tmp/brevadok-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
coll=$work/collection
"$gen" "$coll"
needle=xyzzy_needle
files=$(ls "$coll" | wc -l)
bytes=$(cat "$coll"/* | wc -c)

# Median wall time in microseconds of running "$@" $runs times.
median_us() {
  local times=() t0 t1 i
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}

cd "$coll"
export LC_ALL=C
# The files in index order, the order the search reads them: grep given
# this list reads every file before it reaches the needle, as the search
# does, while grep -r walks the directory in its own order and may come to
# the needle's file early.
mapfile -t in_order < <(grep -E '^[*+ -] [^ ]' KORVELTA.NDX | awk '{print $2}')
# Warm the cache and check that both find the needle.
cat ./* >/dev/null
"$driver" . "$needle" >/dev/null || { echo "compare.sh: brevadok found no match" >&2; exit 1; }
grep -rF -q "$needle" . || { echo "compare.sh: grep found no match" >&2; exit 1; }

brev=$(median_us "$driver" . "$needle")
brev_i=$(median_us "$driver" --ignore-case . "$needle")
brev_w=$(median_us "$driver" --whole-word . "$needle")
grep_q=$(median_us grep -rF -q "$needle" .)
grep_o=$(median_us grep -F -q "$needle" "${in_order[@]}")
grep_l=$(median_us grep -rF -l "$needle" .)
grep_i=$(median_us grep -rFi -q "$needle" .)
grep_w=$(median_us grep -rFw -q "$needle" .)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf 'collection: %s files, %s bytes; %s runs each, median wall time\n' "$files" "$bytes" "$runs"
printf '%-44s %8.1f ms\n' "brevadok search to the needle" "$(ratio "$brev" 1000)"
printf '%-44s %8.1f ms\n' "grep -rF -q" "$(ratio "$grep_q" 1000)"
printf '%-44s %8s\n' "ratio brevadok / grep -rF -q" "$(ratio "$brev" "$grep_q")"
printf '%-44s %8.1f ms  (ratio %s)\n' "grep -F -q, the files in index order" "$(ratio "$grep_o" 1000)" "$(ratio "$brev" "$grep_o")"
printf '%-44s %8.1f ms  (ratio %s)\n' "grep -rF -l (reads every file)" "$(ratio "$grep_l" 1000)" "$(ratio "$brev" "$grep_l")"
printf '%-44s %8.1f ms  vs grep -rFi -q %.1f ms  (ratio %s)\n' "brevadok ignoring case" \
  "$(ratio "$brev_i" 1000)" "$(ratio "$grep_i" 1000)" "$(ratio "$brev_i" "$grep_i")"
printf '%-44s %8.1f ms  vs grep -rFw -q %.1f ms  (ratio %s)\n' "brevadok whole word" \
  "$(ratio "$brev_w" 1000)" "$(ratio "$grep_w" 1000)" "$(ratio "$brev_w" "$grep_w")"
