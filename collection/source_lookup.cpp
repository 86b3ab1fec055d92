// Finding a source file by its name from the index, in the current directory
// and the index file's directory, with or without regard to case, or in the
// collection's archive.
#include "collection/source_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "collection/archive_lookup.h"
#include "collection/ascii_fold.h"
#include "collection/byte_source.h"
#include "collection/cp437_names.h"
#include "collection/dos_path.h"
#include "collection/tree_collection.h"

namespace {

std::string collection_dir;  // empty: the index file was named without a directory
// The collection was named as its directory: its files are looked up there
// alone, never in the current directory.
bool own_folder_only = false;
std::string index_failure;
std::string index_shown;  // the index as the last open_index_bytes opened it
std::string index_entry;  // its name in its directory (a collection in a directory)
bool index_none = false;  // the directory or the archive has no index

std::string folded(const char* name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(ascii_lower(static_cast<uint8_t>(c)));
  return s;
}

// The names of one directory, sorted by their folded form and then in byte
// order, so that the first of several that match without regard to case is
// found by one binary search. A search opens every file of the collection in
// turn; reading the directory once instead of once per file keeps that fast.
struct DirListing {
  std::string dir;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};  // entries added, removed or renamed since change it
  bool trust_misses = false;
  bool valid = false;
  std::vector<std::pair<std::string, std::string>> names;  // folded, as stored
};

DirListing listings[2];  // the current directory, the index file's directory
// Guards the listings: files may be opened from several threads at once.
std::mutex listings_lock;

void read_listing(DirListing& listing, const std::string& dir) {
  listing.dir = dir;
  listing.valid = false;
  listing.names.clear();
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* entry = readdir(d)) {
    listing.names.emplace_back(folded(entry->d_name), entry->d_name);
    // A name stored in UTF-8 is also found as the index writes it, in code
    // page 437.
    std::string dos;
    if (utf8_to_cp437(entry->d_name, strlen(entry->d_name), &dos) && dos != entry->d_name)
      listing.names.emplace_back(folded(dos.c_str()), entry->d_name);
  }
  closedir(d);
  std::sort(listing.names.begin(), listing.names.end());
  listing.dev = st.st_dev;
  listing.ino = st.st_ino;
  listing.mtime = st.st_mtim;
  // A directory's time stamp has the file system's coarse granularity (a
  // clock tick of a few milliseconds): an entry added within the same tick
  // after the listing would not change it. A listing of a directory left
  // alone for a tenth of a second before cannot have missed one that way.
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Compared in seconds first: a time stamp far from now (a date centuries
  // ahead or behind) is no count of nanoseconds that fits 64 bits.
  const time_t then = st.st_mtim.tv_sec;
  if (then < now.tv_sec - 1) {
    listing.trust_misses = true;
  } else if (then > now.tv_sec) {
    listing.trust_misses = false;
  } else {
    const long long quiet_ns =
        (now.tv_sec - then) * 1000000000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
    listing.trust_misses = quiet_ns >= 100000000LL;
  }
  listing.valid = true;
}

// The first name of the listing that matches without regard to case, or null.
const std::string* find_folded(const DirListing& listing, const std::string& key) {
  auto it = std::lower_bound(listing.names.begin(), listing.names.end(),
                             std::make_pair(key, std::string()));
  if (it == listing.names.end() || it->first != key) return nullptr;
  return &it->second;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// What an entry that is there but did not open is.
void describe_miss(const std::string& path, SourceFound* found) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    found->miss = SOURCE_UNREADABLE;
    found->error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    found->miss = SOURCE_NOT_REGULAR;
  } else {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    found->miss = SOURCE_UNREADABLE;
    found->error = fd < 0 ? errno : EIO;
    if (fd >= 0) close(fd);
  }
}

// The file found for a name, as the caller wants it told.
ByteSource* opened(ByteSource* file, const std::string& path, const std::string& entry, bool folded,
                   SourceFound* found) {
  if (found == nullptr) return file;
  found->entry = entry;
  found->path = path;
  found->folded = folded;
  if (file != nullptr)
    found->miss = SOURCE_FOUND;
  else
    describe_miss(path, found);
  return file;
}

// The two looks in one directory ("" is the current one). An entry of the
// exact name that cannot be opened or is no regular file ends the look here.
ByteSource* open_in(DirListing& listing, const std::string& dir, const char* name,
                    SourceFound* found) {
  std::string exact = join(dir, name);
  if (ByteSource* file = byte_source_open_file(exact.c_str()))
    return opened(file, exact, name, false, found);
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0 || errno != ENOENT)
    return opened(nullptr, exact, name, false, found);

  std::string key = folded(name);
  std::string listed = dir.empty() ? "." : dir;
  // A listing of another directory, or of one that changed since, is read
  // again. A name remembered from the listing is only trusted if it still
  // opens; a miss in an unchanged directory stays a miss without a new read,
  // so a search over many missing files does not list the directory for each.
  struct stat dst;
  if (stat(listed.c_str(), &dst) != 0) return nullptr;
  std::lock_guard<std::mutex> hold(listings_lock);
  bool same = listing.valid && listing.dir == listed && listing.dev == dst.st_dev &&
              listing.ino == dst.st_ino;
  bool unchanged = same && listing.trust_misses && listing.mtime.tv_sec == dst.st_mtim.tv_sec &&
                   listing.mtime.tv_nsec == dst.st_mtim.tv_nsec;
  if (same) {
    const std::string* match = find_folded(listing, key);
    if (match != nullptr) {
      const std::string path = join(dir, *match);
      if (ByteSource* file = byte_source_open_file(path.c_str()))
        return opened(file, path, *match, true, found);
    } else if (unchanged) {
      return nullptr;
    }
  }
  read_listing(listing, listed);
  if (const std::string* match = find_folded(listing, key)) {
    const std::string path = join(dir, *match);
    return opened(byte_source_open_file(path.c_str()), path, *match, true, found);
  }
  return nullptr;
}

// A path as DOS wrote it, looked for as a plain name is: in the current
// directory, then in the index file's.
ByteSource* open_dos_path_found(const char* name, SourceFound* found) {
  if (own_folder_only) return open_dos_path(collection_dir, name, found);
  SourceFound first;
  if (ByteSource* file = open_dos_path("", name, found != nullptr ? &first : nullptr)) {
    if (found != nullptr) *found = first;
    return file;
  }
  if (collection_dir.empty()) {
    if (found != nullptr) *found = first;
    return nullptr;
  }
  ByteSource* file = open_dos_path(collection_dir, name, found);
  if (file == nullptr && found != nullptr && found->miss == SOURCE_MISSING &&
      first.miss != SOURCE_MISSING)
    *found = first;
  return file;
}

bool is_plain_name(const char* name) {
  if (name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return strchr(name, '/') == nullptr && strchr(name, '\\') == nullptr;
}

}  // namespace

namespace {

// Ends in .ndx, without regard to case.
bool is_ndx(const std::string& folded_name) {
  return folded_name.size() >= 4 && folded_name.compare(folded_name.size() - 4, 4, ".ndx") == 0;
}

// The index a directory stands for, as in an archive: KORVELTA.NDX in any
// case (the first in byte order), else the only .NDX; false with the reason.
bool choose_dir_index(const std::string& dir, std::string* chosen) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    index_failure = strerror(errno);
    return false;
  }
  std::string korvelta;
  std::vector<std::string> ndx;
  while (dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    const std::string key = folded(entry->d_name);
    const bool wanted = key == "korvelta.ndx";
    if (!wanted && !is_ndx(key)) continue;
    struct stat st;
    if (stat(join(dir, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (wanted) {
      if (korvelta.empty() || name < korvelta) korvelta = name;
    } else {
      ndx.push_back(name);
    }
  }
  closedir(d);
  if (!korvelta.empty()) {
    *chosen = korvelta;
    return true;
  }
  if (ndx.size() == 1) {
    *chosen = ndx[0];
    return true;
  }
  index_failure = "no KORVELTA.NDX or single .NDX in " + dir;
  if (ndx.size() > 1) {
    std::sort(ndx.begin(), ndx.end());
    index_failure += " (" + std::to_string(ndx.size()) + " .NDX files:";
    for (size_t i = 0; i < ndx.size(); ++i) index_failure += (i == 0 ? " " : ", ") + ndx[i];
    index_failure += ")";
  }
  return false;
}

// Why a path does not open as a regular file.
std::string open_failure(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return strerror(errno);
  close(fd);
  return "cannot be read";
}

}  // namespace

ByteSource* open_index_bytes(const char* index_name) {
  index_failure.clear();
  index_none = false;
  index_shown = index_name;
  std::string path = index_name;
  struct stat st;
  if (stat(index_name, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::string chosen;
    if (!choose_dir_index(path, &chosen)) {
      set_collection_dir("");
      index_none = index_failure.rfind("no KORVELTA.NDX", 0) == 0;
      return nullptr;
    }
    path = join(path, chosen);
    index_shown = path;
  }
  const bool named_as_directory = path != index_name;
  bool is_archive = false;
  std::string member;
  ByteSource* index = archive_open_index(path.c_str(), &is_archive, &index_failure, &member);
  if (is_archive) {
    collection_dir.clear();
    if (index != nullptr)
      index_shown = member;
    else if ((index_none = archive_without_index()))
      index_failure = path + ": " + index_failure;
    else if (archive_open_error() != nullptr)
      index_failure = archive_open_error();  // it names the library, which is what is missing
    else
      index_failure = path + ": " + index_failure;
    return index;
  }
  set_collection_dir(path.c_str());
  own_folder_only = named_as_directory;
  ByteSource* file = byte_source_open_file(path.c_str());
  if (file == nullptr) index_failure = path + ": " + open_failure(path.c_str());
  return file;
}

const std::string& index_open_failure() { return index_failure; }

bool index_open_found_none() { return index_none; }

const std::string& index_display_name() { return index_shown; }

void set_collection_dir(const char* index_name) {
  close_tree_collection();
  archive_close_collection();
  own_folder_only = false;
  const char* slash = strrchr(index_name, '/');
  index_entry = slash == nullptr ? index_name : slash + 1;
  if (slash == nullptr) {
    collection_dir.clear();
  } else {
    // A name in the root directory keeps its slash: the directory is "/".
    size_t length = slash == index_name ? 1 : static_cast<size_t>(slash - index_name);
    collection_dir.assign(index_name, length);
  }
}

ByteSource* open_source_bytes(const char* name) { return open_source_found(name, nullptr); }

ByteSource* open_source_found(const char* name, SourceFound* found) {
  if (found != nullptr) *found = SourceFound{};
  if (tree_collection_open()) return tree_open_found(name, found);
  const bool dos_path = is_dos_path(name);
  if (!dos_path && !is_plain_name(name)) {
    if (found != nullptr) found->miss = SOURCE_NOT_PLAIN;
    return nullptr;
  }
  if (archive_collection_open()) {
    if (found == nullptr) return archive_open_source(name);
    ArchiveHit hit;
    ByteSource* member = archive_open_source(name, &hit);
    found->entry = hit.entry;
    found->folded = hit.folded;
    found->miss = member != nullptr ? SOURCE_FOUND
                  : !hit.named      ? SOURCE_MISSING
                  : !hit.is_file    ? SOURCE_NOT_REGULAR
                                    : SOURCE_UNREADABLE;
    if (found->miss == SOURCE_UNREADABLE) {
      found->error = EIO;
      found->problem = archive_member_problem(name);
    }
    return member;
  }
  if (dos_path) return open_dos_path_found(name, found);
  if (own_folder_only) return open_in(listings[1], collection_dir, name, found);
  SourceFound first;
  if (ByteSource* file = open_in(listings[0], "", name, found != nullptr ? &first : nullptr)) {
    if (found != nullptr) *found = first;
    return file;
  }
  if (collection_dir.empty()) {
    if (found != nullptr) *found = first;
    return nullptr;
  }
  ByteSource* file = open_in(listings[1], collection_dir, name, found);
  // A miss in both: what the current directory had to say, when it had
  // more than that there is nothing.
  if (file == nullptr && found != nullptr && found->miss == SOURCE_MISSING &&
      first.miss != SOURCE_MISSING)
    *found = first;
  return file;
}

std::vector<std::string> collection_folder_files() {
  std::vector<std::string> names;
  if (tree_collection_open()) {
    // Every file of a tree has its line in the outline, or is told left out.
  } else if (archive_collection_open()) {
    names = archive_folder_files();
  } else {
    const std::string dir = collection_dir.empty() ? "." : collection_dir;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == index_entry) continue;
        struct stat st;
        if (stat(join(collection_dir, name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
          names.push_back(name);
      }
      closedir(d);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}
