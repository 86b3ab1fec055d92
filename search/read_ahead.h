#pragma once
// Reading the source files of a search ahead of it, on worker threads, in
// index order: each file is looked up, read and given a pre-filter verdict
// while the search is still at an earlier one. Each file is opened and read
// once: the bytes of a file the search must load go to it with the file.
// A bounded window: at most READ_AHEAD_FILES files beyond the one the search
// waits for, and only the bytes of the files being read plus those kept for
// the files handed over. Files
// are opened only through open_source_bytes and read only through the byte
// source calls, so any kind of source can stand behind a name.
#include <cstddef>
#include <cstdint>

#include "index/text_match.h"
#include "search/file_prefilter.h"

struct ByteSource;

constexpr int READ_AHEAD_FILES = 64;

enum AheadKind : uint8_t {
  AHEAD_MISSING,  // the file cannot be opened
  AHEAD_NONE,     // no stored line of it holds a match
  AHEAD_MATCH,    // a stored line does
  AHEAD_UNSURE,   // the pre-filter cannot tell: load and scan it
};

struct AheadFile {
  AheadKind kind;
  // For AHEAD_MATCH and AHEAD_UNSURE, the file from its start: the bytes the
  // worker read and then the rest of the file, which is never opened again;
  // the caller's to load and close. Null only when memory ran out (the
  // file is then looked up again).
  ByteSource* bytes;
  // The bytes the worker read, which bytes gives first: valid until it is
  // closed or read.
  const char* data;
  size_t size;
  // For AHEAD_MATCH: the shape of data's lines. Done and not dirty: the
  // file is a clean one, its stored lines the bytes of data[0, shape.end)
  // between its line feeds (never for a damaged member).
  TextShape shape;
  // What the caller's work (AheadWork) made of the file, now the caller's.
  void* made;
};

// Work the caller has done on each matching file by the worker that read
// it, before the file is taken, so that it runs on all the workers at
// once: run is given the file (its bytes as they are in AheadFile) and
// returns what it made (null: nothing) and its size in *bytes, which counts
// with the bytes kept; release frees what was made and never taken. Both
// may be called on any worker, at the same time.
struct AheadWork {
  void* (*run)(const void* context, int16_t k, const AheadFile& file, size_t* bytes);
  void (*release)(void* made);
  const void* context;
};

// The number of workers a search uses on this machine: one for each
// processor the process may use but one, at least 2 (reading overlaps the
// search also on two processors) and at most 8, where the kernel's reads
// stop scaling. Each costs a 64 KiB read buffer and a thread (its stack is
// reserved, a few pages of it used); the bytes kept for matching files are
// bounded for all of them together (2 MiB), as is the window of files.
int read_ahead_default_threads();

// Starts on the files first .. end - 1, named names[0 .. end - first - 1]
// (each NUL-terminated; copied), with this matcher (which must outlive the
// search) and what the viewer keeps (copied; kept.marker must outlive the
// search). With threads 0 nothing runs
// on its own: each file is read when it is taken. A search stops at its
// first match, so no file after a matching one is read until the caller
// has passed it; with past_matches (a caller that wants every match) the
// reading goes on. While it waits for a file, the caller spins for a few
// tens of microseconds before it sleeps, if the process has a processor
// beyond the workers'. Main thread only.
// With work, it is done on each file with the verdict AHEAD_MATCH.
void read_ahead_start(const Matcher& matcher, const KeptText& kept, const char (*names)[13],
                      int16_t first, int16_t end, int threads, bool past_matches = false,
                      const AheadWork* work = nullptr);
// The verdict for Files line k, taken in order from first on, each once.
// Waits until deadline_ns (CLOCK_MONOTONIC) at the latest: false if it is
// not there by then, and the caller asks again.
bool read_ahead_take(int16_t k, AheadFile* out, int64_t deadline_ns);
// Ends every worker, closes every file and frees every buffer of the search.
void read_ahead_stop();
