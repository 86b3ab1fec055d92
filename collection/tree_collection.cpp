// A directory tree or an archive without an index as the collection: its
// files listed once, found by the names the outline gives them.
#include "collection/tree_collection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "collection/archive_lookup.h"
#include "collection/ascii_fold.h"
#include "collection/byte_source.h"
#include "collection/cp437_names.h"
#include "collection/source_lookup.h"
#include "collection/tree_walk.h"

namespace {

bool is_open = false;
bool in_archive = false;
bool names_utf8 = true;  // names to map from UTF-8 (false: an archive's, code page 437 already)
std::string root;        // the directory (a file's path is root/path)
std::string name;
std::string top;
std::vector<TreeFile> files;
TreeSkips skips;
std::unordered_map<std::string, size_t> by_name;
std::unordered_map<std::string, size_t> by_folded_name;

std::string folded(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = static_cast<char>(ascii_lower(static_cast<uint8_t>(c)));
  return f;
}

bool valid_utf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = uint8_t(s[i]);
    const size_t extra = b < 0x80                 ? 0
                         : b >= 0xC2 && b <= 0xDF ? 1
                         : b >= 0xE0 && b <= 0xEF ? 2
                         : b >= 0xF0 && b <= 0xF4 ? 3
                                                  : 9;
    if (extra == 9 || s.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// A name in code page 437, as the index writes names: UTF-8 mapped where
// every character has a byte there, else the bytes as they are.
std::string in_cp437(const std::string& raw, bool* is_cp437 = nullptr) {
  std::string mapped;
  if (is_cp437 != nullptr) *is_cp437 = true;
  if (!names_utf8) return raw;
  if (utf8_to_cp437(raw.data(), raw.size(), &mapped)) return mapped;
  // Bytes that are no UTF-8 are taken for code page 437 as they are, as a
  // copy from a DOS disk has them.
  if (is_cp437 != nullptr) *is_cp437 = !valid_utf8(raw);
  return raw;
}

std::string last_component(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder every file lies in, when the top holds that one folder alone;
// again inside it.
std::string lone_folder() {
  std::string found;
  for (;;) {
    const TreeFile* first = nullptr;
    size_t end = 0;  // first's folder below found, up to its '/'
    for (const TreeFile& f : files) {
      const size_t slash = f.path.find('/', found.size());
      if (slash == std::string::npos) return found;
      if (first == nullptr) {
        first = &f;
        end = slash;
      } else if (slash != end || f.path.compare(0, end, first->path, 0, end) != 0) {
        return found;
      }
    }
    if (first == nullptr) return found;
    found.assign(first->path, 0, end + 1);
  }
}

std::string with_slashes(const char* text) {
  std::string s = text;
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

bool open_tree_collection(const char* given, std::string* why) {
  close_tree_collection();
  struct stat st;
  if (stat(given, &st) == 0 && S_ISDIR(st.st_mode)) {
    TreeWalk walk;
    if (!walk_tree(given, &walk, why)) return false;
    root = given;
    files.reserve(walk.files.size());
    for (std::string& path : walk.files) files.push_back({std::move(path), "", 0, true, 0});
    skips = {walk.links_out, walk.loops, walk.cut};
    char* real = realpath(given, nullptr);
    name = in_cp437(last_component(real != nullptr ? real : given));
    free(real);
  } else {
    name = in_cp437(last_component(given));
    bool is_archive = false;
    std::vector<ArchiveTreeMember> members;
    if (!archive_open_tree(given, &is_archive, &members, &names_utf8, why)) {
      if (!is_archive) *why = std::string(given) + ": neither a directory nor an archive";
      return false;
    }
    in_archive = true;
    // Hidden folders and files are passed over as the walk of a directory does.
    for (ArchiveTreeMember& m : members)
      if (m.name[0] != '.' && m.name.find("/.") == std::string::npos)
        files.push_back({std::move(m.name), "", 0, true, m.index});
  }
  top = lone_folder();
  const std::string shown_top = in_cp437(top);
  for (TreeFile& f : files) {
    f.shown = in_cp437(f.path, &f.cp437);
    // The top's own name is mapped as the whole path is.
    f.outline_at =
        f.shown.compare(0, shown_top.size(), shown_top) == 0 ? shown_top.size() : top.size();
  }
  is_open = true;
  return true;
}

bool tree_collection_open() { return is_open; }

void close_tree_collection() {
  if (in_archive) archive_close_collection();
  is_open = false;
  in_archive = false;
  names_utf8 = true;
  root.clear();
  name.clear();
  top.clear();
  files.clear();
  files.shrink_to_fit();
  skips = TreeSkips{};
  by_name.clear();
  by_folded_name.clear();
}

const std::string& tree_name() { return name; }
const std::string& tree_top() { return top; }
const std::vector<TreeFile>& tree_files() { return files; }
const TreeSkips& tree_skips() { return skips; }

void tree_set_name(size_t i, const std::string& outline_name) {
  by_name[outline_name] = i;
  by_folded_name.emplace(folded(outline_name), i);
}

const TreeFile* tree_file_named(const char* given) {
  if (!is_open) return nullptr;
  auto exact = by_name.find(given);
  if (exact != by_name.end()) return &files[exact->second];
  auto loose = by_folded_name.find(folded(given));
  if (loose != by_folded_name.end()) return &files[loose->second];
  // A path, as the tree has it or as the outline shows it.
  const std::string path = with_slashes(given);
  const std::string key = folded(path);
  const TreeFile* folded_match = nullptr;
  for (const TreeFile& f : files) {
    const char* below = f.shown.c_str() + f.outline_at;
    if (f.path == path || f.shown == path || below == path) return &f;
    if (folded_match == nullptr &&
        (folded(f.shown) == key || folded(below) == key || folded(f.path) == key))
      folded_match = &f;
  }
  return folded_match;
}

bool tree_file_size(size_t i, uint64_t* size) {
  struct stat st;
  if (in_archive || i >= files.size() || stat((root + "/" + files[i].path).c_str(), &st) != 0)
    return false;
  *size = uint64_t(st.st_size);
  return true;
}

ByteSource* tree_open_file(size_t i, const char** problem) {
  if (problem != nullptr) *problem = nullptr;
  if (i >= files.size()) return nullptr;
  if (in_archive) return archive_open_member_at(files[i].member, problem);
  return byte_source_open_file((root + "/" + files[i].path).c_str());
}

ByteSource* tree_open_found(const char* given, SourceFound* found) {
  const TreeFile* f = tree_file_named(given);
  if (f == nullptr) {
    if (found != nullptr) found->miss = SOURCE_MISSING;
    return nullptr;
  }
  const char* problem = nullptr;
  ByteSource* source = tree_open_file(size_t(f - files.data()), &problem);
  const int error = errno;
  if (found != nullptr) {
    found->entry = f->shown;
    found->path = in_archive ? std::string() : root + "/" + f->path;
    found->miss = source != nullptr ? SOURCE_FOUND : SOURCE_UNREADABLE;
    found->error = source != nullptr ? 0 : in_archive ? EIO : error;
    found->problem = problem;
  }
  return source;
}
