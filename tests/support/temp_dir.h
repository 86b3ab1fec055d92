#pragma once
// A fresh temporary directory for tests, benchmarks and fuzzers, removed
// with everything in it when the object goes.
#include <string>

class TempDir {
 public:
  // Makes <base>/<prefix>-XXXXXX, by default in the system's temporary
  // directory; path() is empty if that failed.
  explicit TempDir(const char* prefix, const char* base = nullptr);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A directory in memory (tmpfs) for harnesses that write files on every run,
// where writing and truncating files on a disk's file system would cost more
// than the run; null where there is none (use the default then). A run that
// removes its own folder however its processes end (fuzz/run-all) names it
// in BREVADOK_FUZZ_TMPDIR, which is taken instead.
const char* memory_temp_base();
