// The table's build: a coordinating thread, workers that take files in
// turn, each with ctags children of its own, and the merge at the end.
#include "xref/xref_build.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "xref/ctags_child.h"
#include "xref/file_scan.h"
#include "xref/xref_table.h"

namespace {

// The most of a file that is read: more than any archive member holds.
constexpr size_t FILE_READ_LIMIT = 16u << 20;
// Bounds the count taken from the hardware; a positive count from the caller is held down by the
// number of files alone.
constexpr int MAX_THREADS = 4;
// ctags children a worker starts for one language before it gives up on it.
constexpr int CTAGS_STARTS = 3;

// The file's bytes before its Ctrl-Z.
bool read_file(const char* name, std::string* bytes) {
  bytes->clear();
  ByteSource* src = open_source_bytes(name);
  if (src == nullptr) return false;
  char chunk[65536];
  long got;
  // The limit is tested before a read, so the result can pass it by up to one chunk less a byte. A
  // read that gives zero or less ends the loop, and the bytes got so far are kept.
  while (bytes->size() < FILE_READ_LIMIT && (got = byte_source_read(src, chunk, sizeof chunk)) > 0)
    bytes->append(chunk, size_t(got));
  byte_source_close(src);
  // Lines must count as each_line in xref_lines.cpp counts them, and that stops at the first
  // Ctrl-Z too.
  const size_t z = bytes->find('\x1a');
  if (z != std::string::npos) bytes->resize(z);
  return true;
}

}  // namespace

// Shared by the caller, the coordinator and the workers without a lock: names stays as it is once
// the threads run, scans[k] is written by the one worker that drew k from next, and table is taken
// after the join. The flags and counters that change under way are atomic. xref_build_start
// allocates it, xref_build_take deletes it.
struct XrefBuild {
  std::vector<std::string> names;
  std::vector<FileScan> scans;
  std::atomic<int> next{0};
  // Files of no known language or not readable count as well, so a build that is not stopped
  // reaches the total.
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::atomic<int> ctags_failed{0};
  std::atomic<bool> ctags_refused{false};  // found but no answer as Universal Ctags
  std::atomic<bool> ctags_wanted{false};   // some file needed it
  // Set by the coordinator before the first worker runs, hence read without a lock; empty when
  // ctags was not found.
  std::string ctags_path;
  bool pascal_collection = false;
  int threads = 1;
  std::thread coordinator;
  std::unique_ptr<XrefTable> table;
};

namespace {

// One thread's own state, so its children need no lock. A child is kept from file to file and
// serves its language until it fails; both arrays are indexed by XrefLanguage, whose last value is
// LANG_INC.
struct Worker {
  XrefBuild* b;
  CtagsChild* children[LANG_INC + 1] = {};
  // Starts since the last good answer, not since the worker began.
  int starts[LANG_INC + 1] = {};

  ~Worker() {
    for (CtagsChild* c : children) ctags_close(c);
  }

  void ctags_defs(const std::string& bytes, FileScan* s) {
    const char* language = language_ctags_name(s->lang);
    if (language == nullptr) return;
    // Noted before the path is tested, since coordinate reports a missing ctags when some file
    // wanted it.
    b->ctags_wanted.store(true, std::memory_order_relaxed);
    if (b->ctags_path.empty()) return;
    CtagsChild*& child = children[s->lang];
    if (child == nullptr) {
      // Three starts with no good answer between them end the tries: this worker's later files in
      // the language fail at once, while other languages and workers go on.
      if (starts[s->lang] >= CTAGS_STARTS) {
        s->ctags_failed = true;
        return;
      }
      ++starts[s->lang];
      child = ctags_start(b->ctags_path, language);
      if (child == nullptr) {
        b->ctags_refused.store(true, std::memory_order_relaxed);
        s->ctags_failed = true;
        return;
      }
    }
    std::vector<CtagsTag> tags;
    if (!ctags_tags(child, bytes.data(), bytes.size(), &tags, &b->stop)) {
      // After a failure the child is dropped, and the next file of the language starts a fresh
      // one. A failure that comes with a stop is not counted against ctags.
      ctags_close(child);
      child = nullptr;
      s->ctags_failed = true;
      if (!b->stop.load()) b->ctags_failed.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    starts[s->lang] = 0;
    for (CtagsTag& t : tags) {
      XrefKind kind = KIND_OTHER;
      const std::string& k = t.kind;
      if (k == "function")
        kind = KIND_FUNCTION;
      else if (k == "procedure" || k == "subroutine")
        kind = KIND_PROCEDURE;
      else if (k == "label")
        kind = KIND_LABEL;
      else if (k == "macro")
        kind = KIND_MACRO;
      else if (k == "variable" || k == "externvar")
        kind = KIND_DATA;
      else if (k == "constant" || k == "enumerator")
        kind = KIND_CONSTANT;
      else if (k == "struct" || k == "union" || k == "typedef" || k == "enum" || k == "type" ||
               k == "class")
        kind = KIND_TYPE;
      else if (k == "member")
        kind = KIND_MEMBER;
      // A function of C has its end from ctags; Pascal's and BASIC's come
      // from the scanner (give_extents).
      const int32_t end =
          kind == KIND_FUNCTION && (s->lang == LANG_C || s->lang == LANG_CPP) ? t.end : 0;
      s->defs.push_back({std::move(t.name), t.line, end, kind});
    }
    if (s->lang == LANG_BASIC) fix_basic_shared(bytes, s);
  }

  // ctags reads DIM SHARED x as a variable named SHARED: the name is the
  // word after it.
  static void fix_basic_shared(const std::string& bytes, FileScan* s) {
    // starts[n - 1] is the offset of line n, so the text of a line runs from there to the next
    // entry, or to the end of the bytes for the last line.
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\n') starts.push_back(i + 1);
    for (ScanDef& d : s->defs) {
      if (d.name.size() != 6 || strncasecmp(d.name.c_str(), "shared", 6) != 0) continue;
      if (d.line < 1 || size_t(d.line) > starts.size()) continue;
      const size_t from = starts[size_t(d.line) - 1];
      const size_t to = size_t(d.line) < starts.size() ? starts[size_t(d.line)] : bytes.size();
      const std::string text = bytes.substr(from, to - from);
      size_t p = 0;
      for (;;) {  // the word SHARED, whole, in any case
        p = std::string::npos;
        // In "DIM SHARED x%" the word is found at 4, p becomes 10 and then 11 past the blank, and
        // e stops at 12 before the suffix: the name is "x". If no name follows, the result is
        // empty and xref_merge leaves the definition out.
        for (size_t q = 0; q + 6 <= text.size(); ++q)
          if (strncasecmp(text.c_str() + q, "shared", 6) == 0 &&
              (q == 0 || !isalnum(uint8_t(text[q - 1]))) &&
              (q + 6 == text.size() || !isalnum(uint8_t(text[q + 6])))) {
            p = q + 6;
            break;
          }
        break;
      }
      if (p == std::string::npos) continue;
      while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
      size_t e = p;
      while (e < text.size() && (isalnum(uint8_t(text[e])) || text[e] == '_' || text[e] == '.'))
        ++e;
      d.name = text.substr(p, e - p);
    }
  }

  // Fills scans[k] in a fixed order: language, bytes, .INC settled, CRs dropped, scanner, ctags.
  // The scanner and ctags get the same bytes, so their line numbers agree, which give_extents
  // needs to join them.
  void file(int k) {
    const std::string& name = b->names[size_t(k)];
    FileScan& s = b->scans[size_t(k)];
    s.lang = language_of_name(name.c_str());
    if (s.lang == LANG_NONE) return;
    std::string bytes;
    if (!read_file(name.c_str(), &bytes)) return;
    if (s.lang == LANG_INC)
      s.lang = language_of_inc(bytes.data(), bytes.size(), b->pascal_collection);
    // A CR before each LF is only a line end of DOS; the scanners see LFs.
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    switch (s.lang) {
      case LANG_C:
      case LANG_CPP: scan_c(bytes.data(), bytes.size(), &s); break;
      case LANG_ASM: scan_asm(bytes.data(), bytes.size(), &s); break;
      case LANG_PASCAL: scan_pascal(bytes.data(), bytes.size(), &s); break;
      case LANG_BASIC: scan_basic(bytes.data(), bytes.size(), &s); break;
      default: break;
    }
    ctags_defs(bytes, &s);
  }

  void run() {
    const int total = int(b->names.size());
    for (;;) {
      if (b->stop.load(std::memory_order_relaxed)) return;
      // The atomic step hands an index to one worker alone. Next runs past the total, as a worker
      // that finds no more files has still raised it.
      const int k = b->next.fetch_add(1);
      if (k >= total) return;
      file(k);
      b->done.fetch_add(1, std::memory_order_release);
    }
  }
};

// The coordinator is itself one of the workers, which is why the loop starts at 1. The inner block
// ends its Worker, and so closes its children, before the others are joined.
void coordinate(XrefBuild* b) {
  b->ctags_path = ctags_find();
  std::vector<std::thread> workers;
  for (int i = 1; i < b->threads; ++i)
    workers.emplace_back([b] {
      Worker w{b};
      w.run();
    });
  {
    Worker w{b};
    w.run();
  }
  for (std::thread& t : workers) t.join();
  // A stop asked for after the last file still discards the result here; one that comes later does
  // not interrupt the merge.
  if (!b->stop.load()) {
    auto table = std::make_unique<XrefTable>();
    xref_merge(b->scans, table.get());
    if (b->ctags_wanted.load()) {
      if (b->ctags_path.empty())
        table->problem =
            std::string(
                "no definitions in C, Pascal and BASIC: ctags is not on PATH (the package ") +
            CTAGS_PACKAGE + " brings it)";
      else if (b->ctags_refused.load())
        table->problem = "no definitions in C, Pascal and BASIC: " + b->ctags_path +
                         " is no Universal Ctags with its interactive mode (the package " +
                         CTAGS_PACKAGE + " brings it)";
      else if (b->ctags_failed.load() > 0)
        table->problem = "ctags gave no definitions for " + std::to_string(b->ctags_failed.load()) +
                         (b->ctags_failed.load() == 1 ? " file" : " files");
    }
    table->ctags_failed_files = b->ctags_failed.load();
    b->table = std::move(table);
  }
  b->scans.clear();
  // Set last, because a caller that sees it may expect the table to be there.
  b->finished.store(true, std::memory_order_release);
}

}  // namespace

XrefBuild* xref_build_start(std::vector<std::string> names, int threads) {
  auto* b = new XrefBuild;
  b->names = std::move(names);
  // Sized before the threads start: workers hold references into scans, which a later resize would
  // break.
  b->scans.resize(b->names.size());
  int pas = 0, asm_files = 0;
  for (const std::string& n : b->names) {
    const XrefLanguage l = language_of_name(n.c_str());
    pas += l == LANG_PASCAL;
    asm_files += l == LANG_ASM;
  }
  b->pascal_collection = pas > asm_files;
  if (threads <= 0)
    threads =
        int(std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), MAX_THREADS));
  // Eight threads for three files become three; no files at all still give one.
  b->threads = std::max(1, std::min(threads, int(std::max<size_t>(1, b->names.size()))));
  // The thread reads the build at once, so the fields above must be set before this line.
  b->coordinator = std::thread(coordinate, b);
  return b;
}

void xref_build_progress(const XrefBuild* b, int* done, int* total) {
  *done = b->done.load(std::memory_order_acquire);
  *total = int(b->names.size());
}

bool xref_build_finished(const XrefBuild* b) { return b->finished.load(std::memory_order_acquire); }

void xref_build_stop(XrefBuild* b) { b->stop.store(true); }

// To be called once for a build, finished or not, as it blocks until the coordinator ends. The
// table is released from its pointer first, or deleting the build would free it too.
XrefTable* xref_build_take(XrefBuild* b) {
  b->coordinator.join();
  XrefTable* t = b->table.release();
  delete b;
  return t;
}

XrefTable* xref_build_now(std::vector<std::string> names) {
  return xref_build_take(xref_build_start(std::move(names), 0));
}
