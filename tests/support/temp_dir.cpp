// Temporary directories for the harnesses.
#include "tests/support/temp_dir.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

TempDir::TempDir(const char* prefix, const char* base) {
  std::error_code ec;
  std::filesystem::path dir = base != nullptr ? base : std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  std::string pattern = (dir / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

const char* memory_temp_base() {
  const char* scratch = getenv("BREVADOK_FUZZ_TMPDIR");
  if (scratch != nullptr && *scratch != '\0') return scratch;
  struct stat st;
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK | X_OK) == 0)
    return "/dev/shm";
  return nullptr;
}
