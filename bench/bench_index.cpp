// Loading: the largest index, and one source file of 4095 lines.
#include <benchmark/benchmark.h>

#include "bench/bench_fixture.h"
#include "index/index_loader.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

static void BM_load_index_largest(benchmark::State& state) {
  load_collection(largest_collection());
  for (auto _ : state) {
    state.PauseTiming();
    release_index();
    state.ResumeTiming();
    load_index("KORVELTA.NDX");
  }
  if (window_table[WIN_FILES].count != 2048 || window_table[WIN_GROUPS].count != 256 ||
      window_table[WIN_SECTIONS].count != 64 || window_table[WIN_NOTES].count != 256) {
    state.SkipWithError("the largest index did not load whole");
  }
  release_index();
}
BENCHMARK(BM_load_index_largest)->Unit(benchmark::kMicrosecond);

static void BM_load_viewer_file_4095(benchmark::State& state) {
  load_collection(state.range(0) ? long_crlf_file_collection() : long_file_collection());
  for (auto _ : state) {
    benchmark::DoNotOptimize(load_viewer_file(0));
  }
  if (window_table[WIN_VIEWER].count != 4096) state.SkipWithError("the file was not read whole");
  release_index();
}
// Argument 1: CR LF line ends.
BENCHMARK(BM_load_viewer_file_4095)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
