// Reading the largest collection from its ZIP archive: every member through
// the byte sources on one thread and on two at once (as a search reading
// ahead would), the same from the directory, and the present search.
#include <benchmark/benchmark.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_fixture.h"
#include "bench/collection_gen.h"
#include "browser/layout.h"
#include "browser/search.h"
#include "index/byte_source.h"
#include "index/index_loader.h"
#include "index/source_lookup.h"
#include "index/window_table.h"
#include "pc/script_host.h"

namespace {

std::atomic<bool> read_fault{false};

// Every file of the collection, split between the benchmark's threads.
void read_all(benchmark::State& state, const std::string& dir, const char* index) {
  if (state.thread_index() == 0) load_collection(dir, index);
  const int files = CollectionSpec{}.file_lines;
  static char buffers[8][64 * 1024];
  char* buffer = buffers[state.thread_index() % 8];
  uint64_t total = 0;
  for (auto _ : state) {
    for (int i = state.thread_index(); i < files; i += state.threads()) {
      ByteSource* source = open_source_bytes(collection_file_name(i).c_str());
      if (source == nullptr) {
        read_fault = true;
        continue;
      }
      long n;
      while ((n = byte_source_read(source, buffer, sizeof buffers[0])) > 0) total += uint64_t(n);
      byte_source_close(source);
    }
    benchmark::DoNotOptimize(total);
  }
  if (read_fault) state.SkipWithError("a file did not open");
  // Summed over the threads: the bytes read per second by all of them.
  state.SetBytesProcessed(int64_t(total));
}

}  // namespace

static void BM_archive_read_all(benchmark::State& state) {
  read_all(state, largest_archive_dir(), "COLL.ZIP");
}
static void BM_directory_read_all(benchmark::State& state) {
  read_all(state, largest_collection(), "KORVELTA.NDX");
}
BENCHMARK(BM_archive_read_all)
    ->Threads(1)
    ->Threads(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_directory_read_all)
    ->Threads(1)
    ->Threads(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

static void BM_search_to_needle_in_archive(benchmark::State& state) {
  load_collection(largest_archive_dir(), "COLL.ZIP");
  pc::ScriptHost host(80, 25);
  host.logging = false;
  host.max_empty_polls = LONG_MAX;
  setup_screen();
  current_window = WIN_SECTIONS;
  bool right = true;
  for (auto _ : state) {
    reset_search_state();
    snprintf(find_text, sizeof find_text, "%s", bench_needle);
    find_len = int16_t(strlen(find_text));
    case_sensitive = 1;
    whole_word = 0;
    search_file = -1;
    search_next();
    right = right && match_found && search_file == window_table[WIN_FILES].count - 1;
  }
  if (!right) state.SkipWithError("the search did not end where it should");
  reset_search_state();
  release_index();
}
BENCHMARK(BM_search_to_needle_in_archive)->Unit(benchmark::kMillisecond);

// Opening the archive and loading its index, as the program does at start.
static void BM_load_index_from_archive(benchmark::State& state) {
  const std::string& dir = largest_archive_dir();
  for (auto _ : state) load_collection(dir, "COLL.ZIP");
  release_index();
}
BENCHMARK(BM_load_index_from_archive)->Unit(benchmark::kMillisecond);
