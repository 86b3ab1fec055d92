// The workers that read a search's files ahead of it and the window they
// fill, in index order.
#include "search/read_ahead.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "search/file_prefilter.h"

namespace {

// Each worker reads through a buffer of this size, which is also the
// largest file whose bytes are handed to the search when it matches.
constexpr size_t BUFFER_SIZE = 64 * 1024;
// The bytes of matching files handed to the search, at most, in one search.
constexpr size_t KEEP_LIMIT = 2 * 1024 * 1024;
// The search is woken when the file it waits for and this many after it
// are done, not once per file.
constexpr int WAKE_BATCH = 16;
// More workers than this gain nothing here: the kernel's opens and reads of
// one directory stop scaling first (see bench/README.md).
constexpr int MAX_WORKERS = 8;
// How long the search spins for a file before it sleeps, when it has a
// processor to itself.
constexpr int64_t SPIN_NS = 50'000;

struct Buffer {
  char* data = nullptr;
  ~Buffer() { free(data); }
};

// A file's verdict. A worker writes the result and then sets done; the
// search reads the result once it sees done, and clears both before the
// slot can be handed out again (taken moves on only after that).
struct Slot {
  std::atomic<bool> done{false};
  AheadFile result{};
  size_t kept = 0;  // the bytes of result.bytes, counted in kept_bytes
};

// The search and the workers meet in atomics: a file is handed out, done
// and taken without a lock. The lock and the condition variables are only
// for sleeping: a worker that finds no file it may read, the search when
// the file it wants is not done. Whoever makes the awaited thing true looks
// (after making it true) whether anyone sleeps on it, and then wakes them
// under the lock; the sleeper looks (after saying it sleeps) whether the
// thing is true, under the same lock. Sequentially consistent atomics make
// one of the two see the other.
struct ReadAhead {
  std::mutex lock;
  std::condition_variable work_cv;  // workers: a file may be handed out, or stop
  std::condition_variable done_cv;  // the search: the file it waits for is done
  std::vector<std::thread> workers;
  const Matcher* matcher = nullptr;  // the caller's, for the whole search
  KeptText kept{};
  std::vector<std::array<char, 13>> names;  // of first .. end - 1
  int first = 0, end = 0;
  std::atomic<int> next_job{0};  // the next file handed to a worker
  std::atomic<int> taken{0};     // the next file the search takes
  std::atomic<int> match_limit{
      INT_MAX};                       // no file after a match is read until the search passes it
  bool past_matches = false;          // the caller wants every match: no such limit
  bool spin = false;                  // the search may spin before it sleeps
  std::atomic<int> waiting_for{-1};   // the file the search sleeps for
  std::atomic<int> sleepers{0};       // workers asleep on work_cv
  std::atomic<size_t> kept_bytes{0};  // of the files read and not yet taken
  std::atomic<bool> stop{false};
  Slot slots[READ_AHEAD_FILES];
  Buffer inline_buffer;  // for a search without workers
};

// Never destroyed: nothing of it may go away under a worker while the
// program ends.
ReadAhead& ra = *new ReadAhead;

// The program may end in the middle of a search (a signal seen at a key
// poll): the workers are stopped first, before anything they use is gone.
void stop_at_exit() {
  if (!ra.workers.empty()) read_ahead_stop();
}

// Reads file k and gives its verdict (and in *kept the bytes it keeps for
// the caller). Runs on a worker, without the lock.
AheadFile examine(int k, Buffer& buf, size_t* kept) {
  *kept = 0;
  if (buf.data == nullptr) buf.data = static_cast<char*>(malloc(BUFFER_SIZE));
  if (buf.data == nullptr) return {AHEAD_UNSURE, nullptr};
  ByteSource* source = open_source_bytes(ra.names[size_t(k - ra.first)].data());
  if (source == nullptr) return {AHEAD_MISSING, nullptr};
  const auto* bytes = reinterpret_cast<const uint8_t*>(buf.data);
  Prefilter filter;
  size_t size = 0;
  bool dropped = false, at_end = false, damaged = false;
  PrefilterVerdict verdict = PREFILTER_MORE;
  while (verdict == PREFILTER_MORE) {
    if (ra.stop.load(std::memory_order_relaxed)) {
      verdict = PREFILTER_UNSURE;
      break;
    }
    if (size == BUFFER_SIZE) {
      const size_t from = prefilter_needed_from(filter);
      memmove(buf.data, buf.data + from, size - from);
      size -= from;
      prefilter_drop(&filter, from);
      dropped = true;
    }
    // A read error counts as the end of the file, as for the loader; a
    // damaged member ends with the loader's marker line, which only the
    // line scan looks at.
    const long got = byte_source_read(source, buf.data + size, BUFFER_SIZE - size);
    if (got > 0) size += size_t(got);
    at_end = got <= 0;
    damaged = got == BYTE_SOURCE_DAMAGED;
    verdict = damaged ? PREFILTER_UNSURE
                      : prefilter_feed(&filter, ra.kept, *ra.matcher, bytes, size, at_end);
  }
  // A matching file that fits the buffer goes to the search as read.
  if (verdict == PREFILTER_MATCH && !dropped) {
    while (!at_end && size < BUFFER_SIZE) {
      const long got = byte_source_read(source, buf.data + size, BUFFER_SIZE - size);
      if (got > 0) size += size_t(got);
      at_end = got <= 0;
      damaged = got == BYTE_SOURCE_DAMAGED;
    }
  }
  byte_source_close(source);
  if (verdict == PREFILTER_UNSURE && filter.shape.dirty) {
    // A file the proof does not cover gets a second, looser look.
    source = open_source_bytes(ra.names[size_t(k - ra.first)].data());
    if (source == nullptr) return {AHEAD_UNSURE, nullptr};
    verdict = prefilter_loose(source, ra.kept, *ra.matcher, buf.data, BUFFER_SIZE, ra.stop);
    byte_source_close(source);
  }
  switch (verdict) {
    case PREFILTER_NONE: return {AHEAD_NONE, nullptr};
    case PREFILTER_MATCH: break;
    default: return {AHEAD_UNSURE, nullptr};
  }
  if (dropped || !at_end || damaged) return {AHEAD_MATCH, nullptr};
  if (ra.kept_bytes.fetch_add(size) + size > KEEP_LIMIT) {
    ra.kept_bytes -= size;
    return {AHEAD_MATCH, nullptr};
  }
  // A copy of its size goes to the search, and the worker keeps its buffer:
  // a buffer given away and a new one taken for each file cost page faults
  // and the heap's trimming, where many files match.
  char* copy = static_cast<char*>(malloc(size > 0 ? size : 1));
  if (copy == nullptr) {
    ra.kept_bytes -= size;
    return {AHEAD_MATCH, nullptr};
  }
  memcpy(copy, buf.data, size);
  *kept = size;
  return {AHEAD_MATCH, byte_source_from_memory(copy, size)};
}

// The processors this process may run on, which a taskset or a container
// may make fewer than the machine's.
int usable_cores() {
  int cores = int(std::thread::hardware_concurrency());
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
#endif
  return cores < 1 ? 1 : cores;
}

int64_t clock_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);  // from the vDSO: no system call
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Whether the search, waiting for file k, has enough to go on with.
bool worth_waking(int k) {
  if (!ra.slots[k % READ_AHEAD_FILES].done) return false;
  const int limit = ra.match_limit;
  for (int j = k + 1; j < k + WAKE_BATCH; ++j) {
    if (j >= ra.end || j > limit) return true;
    if (!ra.slots[j % READ_AHEAD_FILES].done) return false;
  }
  return true;
}

bool job_ready(int j) {
  return j < ra.end && j < ra.taken + READ_AHEAD_FILES && j <= ra.match_limit;
}

// The next file for a worker, or -1 when there is none left or the search
// stops.
int claim_job() {
  int j = ra.next_job;
  for (;;) {
    if (ra.stop || j >= ra.end) return -1;
    if (!job_ready(j)) {
      std::unique_lock<std::mutex> hold(ra.lock);
      ++ra.sleepers;
      while (!ra.stop && ra.next_job < ra.end && !job_ready(ra.next_job)) ra.work_cv.wait(hold);
      --ra.sleepers;
      j = ra.next_job;
      continue;
    }
    if (ra.next_job.compare_exchange_weak(j, j + 1)) return j;
  }
}

// Wakes every worker asleep for want of a file; the caller has just made
// one available.
void wake_workers() {
  if (ra.sleepers == 0) return;
  std::lock_guard<std::mutex> hold(ra.lock);
  ra.work_cv.notify_all();
}

void worker_main() {
#ifdef __linux__
  pthread_setname_np(pthread_self(), "read-ahead");  // tells them apart in a profile
#endif
  Buffer buf;
  for (;;) {
    const int k = claim_job();
    if (k < 0) break;
    size_t kept = 0;
    const AheadFile result = examine(k, buf, &kept);
    Slot& slot = ra.slots[k % READ_AHEAD_FILES];
    slot.result = result;
    slot.kept = kept;
    slot.done = true;
    if (result.kind == AHEAD_MATCH && !ra.past_matches) {
      int limit = ra.match_limit;
      while (k < limit && !ra.match_limit.compare_exchange_weak(limit, k)) {
      }
    }
    const int waiting = ra.waiting_for;
    if (waiting >= 0 && worth_waking(waiting)) {
      std::lock_guard<std::mutex> hold(ra.lock);
      ra.done_cv.notify_one();
    }
  }
}

}  // namespace

int read_ahead_default_threads() { return std::clamp(usable_cores() - 1, 2, MAX_WORKERS); }

void read_ahead_start(const Matcher& matcher, const KeptText& kept, const char (*names)[13],
                      int16_t first, int16_t end, int threads, bool past_matches) {
  ra.matcher = &matcher;
  ra.kept = kept;
  ra.first = first;
  ra.end = end;
  ra.names.resize(size_t(std::max(0, end - first)));
  for (int k = first; k < end; ++k)
    memcpy(ra.names[size_t(k - first)].data(), names[k - first], 13);
  ra.next_job = first;
  ra.taken = first;
  ra.match_limit = INT_MAX;
  ra.past_matches = past_matches;
  ra.spin = threads > 0 && usable_cores() >= threads + 2;
  ra.waiting_for = -1;
  ra.sleepers = 0;
  ra.kept_bytes = 0;
  ra.stop = false;
  for (Slot& s : ra.slots) {
    s.done = false;
    s.result = AheadFile{};
    s.kept = 0;
  }
  static bool exit_hook = false;
  if (!exit_hook && threads > 0) exit_hook = atexit(stop_at_exit) == 0;
  // Signals (a resize, Ctrl-C, a suspend) stay with the thread that runs
  // the program; the workers are started with every one blocked.
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  for (int i = 0; i < threads; ++i) {
    try {
      ra.workers.emplace_back(worker_main);
    } catch (const std::system_error&) {
      break;  // fewer workers, or none: the search reads the files itself
    }
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

bool read_ahead_take(int16_t k, AheadFile* out, int64_t deadline_ns) {
  if (ra.workers.empty()) {
    ra.taken = k + 1;
    size_t kept = 0;
    *out = examine(k, ra.inline_buffer, &kept);
    ra.kept_bytes -= kept;
    return true;
  }
  Slot& slot = ra.slots[k % READ_AHEAD_FILES];
  if (!slot.done && k > ra.match_limit) {
    // The file that matched did not hold a match after all (or changed):
    // reading goes on past it.
    ra.match_limit = INT_MAX;
    std::lock_guard<std::mutex> hold(ra.lock);
    ra.work_cv.notify_all();
  }
  if (!slot.done && ra.spin) {
    // The file is often a few microseconds away: less than going to sleep
    // and being woken costs (on a virtual machine, an interrupt between
    // processors), so the search first spins for a while, on a processor
    // no worker needs.
    const int64_t until = std::min(deadline_ns, clock_ns() + SPIN_NS);
    while (!slot.done) {
      for (int i = 0; i < 32 && !slot.done; ++i) cpu_relax();
      if (clock_ns() >= until) break;
    }
  }
  if (!slot.done) {
    const auto deadline =
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline_ns));
    std::unique_lock<std::mutex> hold(ra.lock);
    ra.waiting_for = k;
    while (!slot.done) {
      if (ra.done_cv.wait_until(hold, deadline) == std::cv_status::timeout && !slot.done) {
        ra.waiting_for = -1;
        return false;
      }
    }
    ra.waiting_for = -1;
  }
  *out = slot.result;
  ra.kept_bytes -= slot.kept;
  slot.result = AheadFile{};
  slot.kept = 0;
  slot.done = false;
  ra.taken = k + 1;
  // Workers that found the window full are woken once there is room for a
  // batch of files, not once per file.
  if (ra.taken + READ_AHEAD_FILES - ra.next_job == WAKE_BATCH) wake_workers();
  return true;
}

void read_ahead_stop() {
  {
    std::lock_guard<std::mutex> hold(ra.lock);
    ra.stop = true;
  }
  ra.work_cv.notify_all();
  for (std::thread& t : ra.workers) t.join();
  ra.workers.clear();
  for (Slot& s : ra.slots) {
    if (s.done && s.result.bytes != nullptr) byte_source_close(s.result.bytes);
    s.done = false;
    s.result = AheadFile{};
    s.kept = 0;
  }
  ra.names.clear();
  ra.names.shrink_to_fit();
  ra.matcher = nullptr;
  free(ra.inline_buffer.data);
  ra.inline_buffer.data = nullptr;
}
