#pragma once
// A fresh temporary directory for tests, benchmarks and fuzzers, removed
// with everything in it when the object goes.
#include <string>

class TempDir {
 public:
  // Makes <temp>/<prefix>-XXXXXX; path() is empty if that failed.
  explicit TempDir(const char* prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
