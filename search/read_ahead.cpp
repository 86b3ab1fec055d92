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

// Each worker reads a file into a buffer of this size, grown for a larger
// one up to FILE_LIMIT; a file goes on past that unread, to be read by the
// search that loads it (in the pieces the viewer stores, no file needs that
// much: 4095 lines of 255 characters and a CR LF).
constexpr size_t BUFFER_SIZE = 64 * 1024;
constexpr size_t FILE_LIMIT = 2 * 1024 * 1024;
// The second look's copy of a file's bytes without their CRs goes through
// a buffer of this size.
constexpr size_t SCRATCH_SIZE = 64 * 1024;
// The bytes of files handed to the search, at most, in one search, beyond
// those of the file it takes next (which always goes through, so that no
// worker waits for room that only a later file could free).
constexpr size_t KEEP_LIMIT = 4 * 1024 * 1024;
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
  size_t room = 0;
  uint8_t* scratch = nullptr;
  ~Buffer() {
    free(data);
    free(scratch);
  }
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
  AheadWork work{};                   // run null: none
  bool spin = false;                  // the search may spin before it sleeps
  std::atomic<int> waiting_for{-1};   // the file the search sleeps for
  std::atomic<int> sleepers{0};       // workers asleep on work_cv
  std::atomic<size_t> kept_bytes{0};  // of the files read and not yet taken
  std::atomic<int> room_waiters{0};   // workers asleep on work_cv until kept_bytes falls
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

// One file as a worker reads it: its bytes from the start in the worker's
// buffer.
struct Reading {
  ByteSource* source;
  Buffer* buf;
  size_t size = 0;
  long end = 1;  // how the file ended (0, -1, BYTE_SOURCE_DAMAGED); 1 while bytes may follow
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(buf->data); }
};

// Reads the file's next bytes: false when none can be read here (at its
// end, at FILE_LIMIT, out of memory, or the search stops).
bool read_more(Reading* r) {
  if (r->end <= 0 || ra.stop.load(std::memory_order_relaxed)) return false;
  Buffer& b = *r->buf;
  if (r->size == b.room) {
    // Only the bytes read are touched: a block grown and not filled costs
    // no memory.
    if (b.room >= FILE_LIMIT) return false;
    char* bigger = static_cast<char*>(realloc(b.data, b.room * 2));
    if (bigger == nullptr) return false;
    b.data = bigger;
    b.room *= 2;
  }
  // A read error counts as the end of the file, as for the loader.
  const long got = byte_source_read(r->source, b.data + r->size, b.room - r->size);
  if (got > 0)
    r->size += size_t(got);
  else
    r->end = got;
  return true;
}

// The bytes of a file handed to the search, counted in kept_bytes: the file
// the search takes next always, any other once there is room.
void take_room(int k, size_t size) {
  for (;;) {
    if (k <= ra.taken || ra.stop || ra.kept_bytes.fetch_add(size) + size <= KEEP_LIMIT) break;
    ra.kept_bytes -= size;
    std::unique_lock<std::mutex> hold(ra.lock);
    ++ra.room_waiters;
    while (!ra.stop && k > ra.taken && ra.kept_bytes + size > KEEP_LIMIT) ra.work_cv.wait(hold);
    --ra.room_waiters;
  }
  if (k <= ra.taken || ra.stop) ra.kept_bytes += size;
}

// The second look at a file the proof does not cover, reading on as it
// needs.
PrefilterVerdict look_loosely(Reading* r) {
  Buffer& b = *r->buf;
  if (b.scratch == nullptr) b.scratch = static_cast<uint8_t*>(malloc(SCRATCH_SIZE));
  if (b.scratch == nullptr) return PREFILTER_UNSURE;
  PrefilterVerdict verdict = loose_start(ra.kept, *ra.matcher);
  LooseLook look;
  while (verdict == PREFILTER_MORE) {
    loose_feed(&look, ra.kept, *ra.matcher, r->bytes(), r->size, b.scratch, SCRATCH_SIZE);
    if (look.found)
      verdict = PREFILTER_UNSURE;
    else if (look.reach || (r->end <= 0 && look.fed == r->size))
      // A damaged member's text ends with the loader's marker line, which
      // only the line scan looks at.
      verdict = look.reach || r->end != BYTE_SOURCE_DAMAGED ? PREFILTER_NONE : PREFILTER_UNSURE;
    else if (look.fed == r->size && !read_more(r))
      verdict = PREFILTER_UNSURE;
  }
  return verdict;
}

// Reads file k and gives its verdict (and in *kept the bytes it hands to
// the caller). Runs on a worker, without the lock.
AheadFile examine(int k, Buffer& buf, size_t* kept) {
  *kept = 0;
  if (buf.data == nullptr) {
    buf.data = static_cast<char*>(malloc(BUFFER_SIZE));
    buf.room = buf.data != nullptr ? BUFFER_SIZE : 0;
  }
  if (buf.data == nullptr) return {AHEAD_UNSURE, nullptr, nullptr, 0, {}, nullptr};
  ByteSource* source = open_source_bytes(ra.names[size_t(k - ra.first)].data());
  if (source == nullptr) return {AHEAD_MISSING, nullptr, nullptr, 0, {}, nullptr};
  Reading r{source, &buf};
  Prefilter filter;
  PrefilterVerdict verdict = PREFILTER_MORE;
  while (verdict == PREFILTER_MORE) {
    if (!read_more(&r)) {
      verdict = PREFILTER_UNSURE;
      break;
    }
    // A damaged member ends with the loader's marker line, which only the
    // line scan looks at.
    verdict = r.end == BYTE_SOURCE_DAMAGED
                  ? PREFILTER_UNSURE
                  : prefilter_feed(&filter, ra.kept, *ra.matcher, r.bytes(), r.size, r.end <= 0);
  }
  if (verdict == PREFILTER_UNSURE && filter.shape.dirty) verdict = look_loosely(&r);
  if (verdict == PREFILTER_NONE) {
    byte_source_close(source);
    return {AHEAD_NONE, nullptr, nullptr, 0, {}, nullptr};
  }
  // The search loads this file: the worker reads on as far as it needs
  // (the shape of a matching file's kept lines; an unsure one to its first
  // Ctrl-Z or its end), so that the search has little left to read.
  if (verdict == PREFILTER_MATCH) {
    while (!filter.shape.done && read_more(&r))
      shape_feed(&filter.shape, ra.kept, r.bytes(), r.size, r.end <= 0);
  } else {
    size_t from = 0;
    while (memchr(buf.data + from, 0x1A, r.size - from) == nullptr) {
      from = r.size;
      if (!read_more(&r)) break;
    }
  }
  const AheadKind kind = verdict == PREFILTER_MATCH ? AHEAD_MATCH : AHEAD_UNSURE;
  take_room(k, r.size);
  // A copy of its size goes to the search, and the worker keeps its buffer:
  // a buffer given away and a new one taken for each file cost page faults
  // and the heap's trimming, where many files match.
  char* copy = static_cast<char*>(malloc(r.size > 0 ? r.size : 1));
  if (copy == nullptr) {
    ra.kept_bytes -= r.size;
    byte_source_close(source);
    return {kind, nullptr, nullptr, 0, {}, nullptr};
  }
  memcpy(copy, buf.data, r.size);
  const bool ended = r.end <= 0;
  if (ended) byte_source_close(source);
  ByteSource* bytes =
      byte_source_after_bytes(copy, r.size, ended ? nullptr : source, ended ? r.end : 0);
  if (bytes == nullptr) {
    ra.kept_bytes -= r.size;
    return {kind, nullptr, nullptr, 0, {}, nullptr};
  }
  // A damaged member ends with the loader's marker line, which only the line
  // scan looks at: its shape is never a clean file's.
  AheadFile file{
      kind,   bytes, copy, r.size, r.end == BYTE_SOURCE_DAMAGED ? TextShape{} : filter.shape,
      nullptr};
  *kept = r.size;
  if (kind == AHEAD_MATCH && ra.work.run != nullptr) {
    size_t made = 0;
    file.made = ra.work.run(ra.work.context, int16_t(k), file, &made);
    if (file.made != nullptr) {
      ra.kept_bytes += made;
      *kept += made;
    }
  }
  return file;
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
  if (ra.sleepers == 0 && ra.room_waiters == 0) return;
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
                      int16_t first, int16_t end, int threads, bool past_matches,
                      const AheadWork* work) {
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
  ra.work = work != nullptr ? *work : AheadWork{};
  ra.spin = threads > 0 && usable_cores() >= threads + 2;
  ra.waiting_for = -1;
  ra.sleepers = 0;
  ra.kept_bytes = 0;
  ra.room_waiters = 0;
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
    ra.taken = k;
    size_t kept = 0;
    *out = examine(k, ra.inline_buffer, &kept);
    ra.kept_bytes -= kept;
    ra.taken = k + 1;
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
  // batch of files, not once per file; one that waits for room for its
  // bytes, at once.
  if (ra.taken + READ_AHEAD_FILES - ra.next_job == WAKE_BATCH || ra.room_waiters > 0)
    wake_workers();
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
    if (s.done && s.result.made != nullptr) ra.work.release(s.result.made);
    s.done = false;
    s.result = AheadFile{};
    s.kept = 0;
  }
  ra.names.clear();
  ra.names.shrink_to_fit();
  ra.matcher = nullptr;
  free(ra.inline_buffer.data);
  free(ra.inline_buffer.scratch);
  ra.inline_buffer = Buffer{};
}
