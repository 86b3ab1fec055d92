// DOS paths from the index, resolved one folder at a time inside the
// collection's directory.
#include "collection/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "collection/ascii_fold.h"
#include "collection/byte_source.h"
#include "collection/real_path.h"
#include "collection/source_lookup.h"

namespace {

std::string folded(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = static_cast<char>(ascii_lower(static_cast<uint8_t>(c)));
  return f;
}

// The entry of folder that component names: itself, else the first in byte
// order that matches without regard to case; empty if none.
std::string entry_of(const std::string& folder, const std::string& component, bool* was_folded) {
  struct stat st;
  const std::string exact = folder + "/" + component;
  if (lstat(exact.c_str(), &st) == 0) return component;
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return std::string();
  const std::string key = folded(component);
  std::string best;
  while (dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && folded(name) == key && (best.empty() || name < best))
      best = name;
  }
  closedir(d);
  if (!best.empty()) *was_folded = true;
  return best;
}

}  // namespace

bool is_dos_path(const char* name) {
  if (strchr(name, '\\') == nullptr || strchr(name, '/') != nullptr || strchr(name, ':') != nullptr)
    return false;
  const char* start = name;
  for (;;) {
    const char* end = strchr(start, '\\');
    const size_t length = end == nullptr ? strlen(start) : size_t(end - start);
    if (length == 0 || (length == 1 && start[0] == '.') ||
        (length == 2 && start[0] == '.' && start[1] == '.'))
      return false;
    if (end == nullptr) return true;
    start = end + 1;
  }
}

ByteSource* open_dos_path(const std::string& dir, const char* name, SourceFound* found) {
  const std::string base = dir.empty() ? "." : dir;
  const std::string real_base = real_path(base);
  std::string path = base;
  std::string stored;
  bool was_folded = false;
  const char* start = name;
  for (;;) {
    const char* end = strchr(start, '\\');
    const std::string component =
        end == nullptr ? std::string(start) : std::string(start, size_t(end - start));
    const std::string entry = entry_of(path, component, &was_folded);
    if (entry.empty()) {
      if (found != nullptr) found->miss = SOURCE_MISSING;
      return nullptr;
    }
    path += "/" + entry;
    stored += stored.empty() ? entry : "\\" + entry;
    if (end == nullptr) break;
    start = end + 1;
  }
  const std::string real = real_path(path);
  const bool inside = real != real_base && real_path_inside(real, real_base);
  if (found != nullptr) {
    found->entry = stored;
    found->path = path;
    found->folded = was_folded;
  }
  if (!inside) {
    if (found != nullptr) found->miss = SOURCE_OUTSIDE;
    return nullptr;
  }
  ByteSource* file = byte_source_open_file(path.c_str());
  if (found != nullptr) {
    struct stat st;
    const int error = errno;
    found->miss = file != nullptr                                        ? SOURCE_FOUND
                  : stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? SOURCE_NOT_REGULAR
                                                                         : SOURCE_UNREADABLE;
    found->error = file != nullptr ? 0 : error;
  }
  return file;
}
