#pragma once
// Reading the source files of a search ahead of it, on worker threads, in
// index order: each file is looked up, read and given a pre-filter verdict
// while the search is still at an earlier one. A bounded window: at most
// READ_AHEAD_FILES files beyond the one the search waits for, and only the
// bytes of the files being read plus those kept for files that match. Files
// are opened only through open_source_bytes and read only through the byte
// source calls, so any kind of source can stand behind a name.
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
  // For AHEAD_MATCH, the file's bytes as they were read, now the caller's
  // to load and close; null when it must be read again.
  ByteSource* bytes;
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
void read_ahead_start(const Matcher& matcher, const KeptText& kept, const char (*names)[13],
                      int16_t first, int16_t end, int threads, bool past_matches = false);
// The verdict for Files line k, taken in order from first on, each once.
// Waits until deadline_ns (CLOCK_MONOTONIC) at the latest: false if it is
// not there by then, and the caller asks again.
bool read_ahead_take(int16_t k, AheadFile* out, int64_t deadline_ns);
// Ends every worker, closes every file and frees every buffer of the search.
void read_ahead_stop();
