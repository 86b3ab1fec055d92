// Finding the index and the source files among an archive's members. Names
// of members are only compared, never used as paths: nothing outside the
// archive is opened because of a member's name.
#include "collection/archive_lookup.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "collection/archive_format.h"
#include "collection/ascii_fold.h"
#include "collection/byte_source.h"
#include "collection/cp437_names.h"

namespace {

std::string folded(const char* name, size_t length) {
  std::string s(name, length);
  for (char& c : s) c = static_cast<char>(ascii_lower(static_cast<uint8_t>(c)));
  return s;
}

// A member whose last name component is longer than a name from the index
// can be is not listed: an archive of many members then costs little beyond
// the format's own table.
constexpr size_t MAX_NAME = LOOKUP_NAME_LIMIT;

// A member of the index member's folder, by its last name component.
struct Listed {
  uint64_t index;
  char name[MAX_NAME];  // not NUL-terminated
  uint8_t length;
  MemberKind kind;
};

// Compares a name with a listed one, folded (fold) or in bytes; a shorter
// name that is a prefix of the other comes first.
int compare(const char* a, size_t a_length, const Listed& b, bool fold) {
  const size_t n = a_length < b.length ? a_length : b.length;
  for (size_t i = 0; i < n; i++) {
    uint8_t x = static_cast<uint8_t>(a[i]);
    uint8_t y = static_cast<uint8_t>(b.name[i]);
    if (fold) {
      x = ascii_lower(x);
      y = ascii_lower(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return a_length == b.length ? 0 : a_length < b.length ? -1 : 1;
}

// Folded, then as stored, then in the archive's order.
bool listed_before(const Listed& a, const Listed& b) {
  if (int c = compare(a.name, a.length, b, true)) return c < 0;
  if (int c = compare(a.name, a.length, b, false)) return c < 0;
  return a.index < b.index;
}

// Set while an index is loaded (one thread), then only read.
const char* open_error = nullptr;
bool no_index_member = false;  // the last archive opened has no index member
Archive* collection_archive = nullptr;
std::vector<Listed> folder_members;  // sorted by listed_before
std::string index_folder;            // the index member's folder, with its '/'
std::string index_member_name;

const char DEFAULT_INDEX[] = "korvelta.ndx";

// Choosing the index member in one pass over the list.
struct IndexChoice {
  const char* wanted = nullptr;  // a member named after the archive's part
  size_t wanted_length = 0;
  bool found = false;  // the best so far
  std::string name;
  uint64_t index = 0;
  bool folded_only = false;  // the best matches wanted only without regard to case
  int ndx_count = 0;         // members ending in .NDX (when no wanted name)
  std::string ndx_name;
  uint64_t ndx_index = 0;
};

// A name with runs of '/' taken as one, as other readers take them; the
// name itself when it has none (then copy is untouched).
const char* single_slashes(const char* name, size_t* length, std::string* copy) {
  if (*length < 2 || memmem(name, *length, "//", 2) == nullptr) return name;
  copy->clear();
  for (size_t i = 0; i < *length; i++) {
    if (name[i] == '/' && !copy->empty() && copy->back() == '/') continue;
    *copy += name[i];
  }
  *length = copy->size();
  return copy->data();
}

size_t last_component(const char* name, size_t length) {
  size_t start = length;
  while (start > 0 && name[start - 1] != '/') --start;
  return start;
}

bool better(const std::string& name, size_t length, const char* candidate) {
  return length < name.size() ||
         (length == name.size() && memcmp(candidate, name.data(), length) < 0);
}

void choose_index(void* context, const char* stored, size_t length, uint64_t index,
                  MemberKind kind) {
  IndexChoice& c = *static_cast<IndexChoice*>(context);
  if (kind != MEMBER_FILE) return;
  std::string copy;
  const char* name = single_slashes(stored, &length, &copy);
  if (c.wanted != nullptr) {
    if (length != c.wanted_length) return;
    if (memcmp(name, c.wanted, length) == 0) {
      if (!c.found || c.folded_only) {
        c.found = true;
        c.folded_only = false;
        c.name.assign(name, length);
        c.index = index;
      }
    } else if (folded(name, length) == folded(c.wanted, c.wanted_length) &&
               (!c.found || (c.folded_only && memcmp(name, c.name.data(), length) < 0))) {
      c.found = true;
      c.folded_only = true;
      c.name.assign(name, length);
      c.index = index;
    }
    return;
  }
  const size_t start = last_component(name, length);
  const std::string last = folded(name + start, length - start);
  if (last == DEFAULT_INDEX) {
    if (!c.found || better(c.name, length, name)) {
      c.found = true;
      c.name.assign(name, length);
      c.index = index;
    }
  } else if (last.size() >= 4 && last.compare(last.size() - 4, 4, ".ndx") == 0) {
    ++c.ndx_count;
    c.ndx_name.assign(name, length);
    c.ndx_index = index;
  }
}

struct FolderScan {
  const std::string* folder;
  std::vector<Listed>* members;
  bool names_utf8;
};

void collect_folder(void* context, const char* stored, size_t length, uint64_t index,
                    MemberKind kind) {
  FolderScan& scan = *static_cast<FolderScan*>(context);
  std::string copy;
  const char* name = single_slashes(stored, &length, &copy);
  const std::string& folder = *scan.folder;
  if (length <= folder.size() || memcmp(name, folder.data(), folder.size()) != 0) return;
  const char* rest = name + folder.size();
  const size_t rest_length = length - folder.size();
  // A name stored in UTF-8 is also found as the index writes it, in code
  // page 437.
  std::string dos;
  if (scan.names_utf8 && utf8_to_cp437(rest, rest_length, &dos) && dos.size() != rest_length &&
      dos.size() <= MAX_NAME) {
    Listed listed{index, {}, static_cast<uint8_t>(dos.size()), kind};
    memcpy(listed.name, dos.data(), dos.size());
    scan.members->push_back(listed);
  }
  // Below a subfolder too: a name from the index reaches SUB/A.C as SUB\A.C.
  if (rest_length > MAX_NAME) return;
  Listed listed{index, {}, static_cast<uint8_t>(rest_length), kind};
  memcpy(listed.name, rest, rest_length);
  scan.members->push_back(listed);
}

// Splits a path that does not open as a file at the first '/' whose leading
// part is a regular file: that file's format, null if there is none or it is
// no archive.
const ArchiveOps* split_member_path(const char* path, std::string* archive_path,
                                    std::string* member) {
  for (const char* slash = strchr(path, '/'); slash != nullptr; slash = strchr(slash + 1, '/')) {
    if (slash == path) continue;
    std::string leading(path, static_cast<size_t>(slash - path));
    if (ByteSource* file = byte_source_open_file(leading.c_str())) {
      byte_source_close(file);
      const ArchiveOps* format = archive_format_of(leading.c_str());
      if (format == nullptr) return nullptr;
      *archive_path = leading;
      // A doubled separator is one, after the archive's name as inside.
      const char* rest = slash + 1;
      while (*rest == '/') ++rest;
      size_t length = strlen(rest);
      std::string copy;
      const char* single = single_slashes(rest, &length, &copy);
      member->assign(single, length);
      return format;
    }
  }
  return nullptr;
}

// Why the last look-up of a name failed, for the callers that tell.
std::mutex problems_lock;
std::map<std::string, const char*, std::less<>> problems;

void set_problem(const char* name, const char* problem) {
  std::lock_guard<std::mutex> hold(problems_lock);
  if (problem == nullptr) {
    problems.erase(std::string(name));
  } else {
    problems[name] = problem;
  }
}

const char* kind_problem(MemberKind kind) {
  switch (kind) {
    case MEMBER_DIRECTORY: return "the member is a directory";
    case MEMBER_LINK: return "the member is a symbolic link";
    default: return "the member is not a regular file";
  }
}

// Opens the archive, finds its index member (member_path when by_member),
// lists the index member's folder and makes the archive the collection; *why
// says why not.
ByteSource* open_collection(const ArchiveOps* format, const char* archive_path, bool by_member,
                            const std::string& member_path, const char** problem,
                            std::string* why) {
  if (by_member && member_path.empty()) {
    *why = "no member name after the archive's name";
    return nullptr;
  }
  Archive* archive = format->open(archive_path, problem);
  if (archive == nullptr) {
    if (format->library_error != nullptr) open_error = format->library_error();
    *why = *problem != nullptr ? *problem : "the archive cannot be read";
    return nullptr;
  }
  IndexChoice choice;
  if (by_member) {
    choice.wanted = member_path.data();
    choice.wanted_length = member_path.size();
  }
  bool listed = format->list(archive, choose_index, &choice);
  if (listed && !choice.found && !by_member && choice.ndx_count == 1) {
    choice.found = true;
    choice.name = choice.ndx_name;
    choice.index = choice.ndx_index;
  }
  std::vector<Listed> members;
  const std::string folder =
      choice.name.substr(0, last_component(choice.name.data(), choice.name.size()));
  if (listed && choice.found) {
    FolderScan scan{&folder, &members, format->names_utf8};
    listed = format->list(archive, collect_folder, &scan);
  }
  ByteSource* index = nullptr;
  no_index_member = listed && !choice.found && !by_member;
  if (!listed) {
    *why = "the list of members cannot be read";
  } else if (!choice.found) {
    *why = by_member ? "no member " + member_path
                     : "no KORVELTA.NDX or single .NDX in the archive" +
                           (choice.ndx_count > 1
                                ? " (" + std::to_string(choice.ndx_count) + " .NDX members)"
                                : std::string());
  } else if (format->prepare != nullptr &&
             !format->prepare(archive, folder.data(), folder.size(), choice.index, problem)) {
    *why = *problem != nullptr ? *problem : "the members cannot be read";
  } else {
    index = format->open_member(archive, choice.index, problem);
    if (index == nullptr)
      *why = "the member " + choice.name + " cannot be read" +
             (*problem != nullptr ? std::string(": ") + *problem : std::string());
  }
  if (index == nullptr) {
    format->release(archive);
    return nullptr;
  }
  std::sort(members.begin(), members.end(), listed_before);
  collection_archive = archive;
  folder_members = std::move(members);
  index_folder = folder;
  index_member_name = choice.name;
  return index;
}

}  // namespace

const char* archive_member_problem(const char* name) {
  std::lock_guard<std::mutex> hold(problems_lock);
  auto it = problems.find(std::string_view(name));
  return it == problems.end() ? nullptr : it->second;
}

bool archive_collection_open() { return collection_archive != nullptr; }

void archive_close_collection() {
  if (collection_archive != nullptr) collection_archive->ops->release(collection_archive);
  collection_archive = nullptr;
  folder_members.clear();
  folder_members.shrink_to_fit();
  index_folder.clear();
  index_member_name.clear();
}

const char* archive_open_error() { return open_error; }

bool archive_without_index() { return no_index_member; }

ByteSource* archive_open_index(const char* path, bool* is_archive, std::string* why,
                               std::string* index_member) {
  archive_close_collection();
  std::string unused;
  if (why == nullptr) why = &unused;
  open_error = nullptr;
  no_index_member = false;
  {
    std::lock_guard<std::mutex> hold(problems_lock);
    problems.clear();
  }
  std::string archive_path;
  std::string member_path;
  bool by_member = false;
  const ArchiveOps* format = nullptr;
  if (ByteSource* file = byte_source_open_file(path)) {
    byte_source_close(file);
    format = archive_format_of(path);
    archive_path = path;
  } else {
    format = split_member_path(path, &archive_path, &member_path);
    by_member = true;
  }
  *is_archive = format != nullptr;
  if (format == nullptr) return nullptr;

  const char* problem = nullptr;
  ByteSource* index =
      open_collection(format, archive_path.c_str(), by_member, member_path, &problem, why);
  set_problem(path,
              index == nullptr ? (problem != nullptr ? problem : "no index member") : nullptr);
  if (index != nullptr && index_member != nullptr)
    *index_member = archive_path + "/" + index_member_name;
  return index;
}

ByteSource* archive_open_source(const char* given, ArchiveHit* hit) {
  if (collection_archive == nullptr) return nullptr;
  // A path with '\' between folders, as DOS wrote it, is listed with '/'.
  std::string path;
  const char* name = given;
  if (strchr(given, '\\') != nullptr) {
    path = given;
    std::replace(path.begin(), path.end(), '\\', '/');
    name = path.c_str();
  }
  const size_t length = strlen(name);
  auto first = std::lower_bound(
      folder_members.begin(), folder_members.end(), name,
      [length](const Listed& m, const char* key) { return compare(key, length, m, true) > 0; });
  if (first == folder_members.end() || compare(name, length, *first, true) != 0) {
    set_problem(given, "no member of that name in the index member's folder");
    return nullptr;
  }
  // The name as given, else the first of the same folded name; one that is
  // no file ends the look, as an entry of a directory does.
  const Listed* found = &*first;
  for (auto it = first; it != folder_members.end() && compare(name, length, *it, true) == 0; ++it) {
    if (compare(name, length, *it, false) == 0) {
      found = &*it;
      break;
    }
  }
  if (hit != nullptr) {
    hit->named = true;
    hit->folded =
        !collection_archive->ops->names_folded && compare(name, length, *found, false) != 0;
    hit->is_file = found->kind == MEMBER_FILE;
    hit->entry.assign(found->name, found->length);
  }
  if (found->kind != MEMBER_FILE) {
    set_problem(given, kind_problem(found->kind));
    return nullptr;
  }
  const char* problem = nullptr;
  ByteSource* source =
      collection_archive->ops->open_member(collection_archive, found->index, &problem);
  set_problem(given, source == nullptr
                         ? (problem != nullptr ? problem : "the member cannot be read")
                         : nullptr);
  return source;
}

namespace {

void collect_folder_file(void* context, const char* stored, size_t length, uint64_t,
                         MemberKind kind) {
  if (kind != MEMBER_FILE) return;
  std::string copy;
  const char* name = single_slashes(stored, &length, &copy);
  if (length <= index_folder.size() || memcmp(name, index_folder.data(), index_folder.size()) != 0)
    return;
  const char* rest = name + index_folder.size();
  const size_t rest_length = length - index_folder.size();
  if (memchr(rest, '/', rest_length) != nullptr) return;
  if (length == index_member_name.size() && memcmp(name, index_member_name.data(), length) == 0)
    return;
  static_cast<std::vector<std::string>*>(context)->emplace_back(rest, rest_length);
}

}  // namespace

std::vector<std::string> archive_folder_files() {
  std::vector<std::string> names;
  if (collection_archive != nullptr)
    collection_archive->ops->list(collection_archive, collect_folder_file, &names);
  return names;
}

namespace {

void collect_tree_file(void* context, const char* stored, size_t length, uint64_t index,
                       MemberKind kind) {
  if (kind != MEMBER_FILE) return;
  std::string copy;
  const char* name = single_slashes(stored, &length, &copy);
  while (length >= 2 && name[0] == '.' && name[1] == '/') {
    name += 2;
    length -= 2;
  }
  while (length > 0 && name[0] == '/') {
    ++name;
    --length;
  }
  if (length == 0 || name[length - 1] == '/') return;
  static_cast<std::vector<ArchiveTreeMember>*>(context)->push_back(
      {std::string(name, length), index});
}

}  // namespace

bool archive_open_tree(const char* path, bool* is_archive, std::vector<ArchiveTreeMember>* files,
                       bool* names_utf8, std::string* why) {
  archive_close_collection();
  open_error = nullptr;
  {
    std::lock_guard<std::mutex> hold(problems_lock);
    problems.clear();
  }
  const ArchiveOps* format = archive_format_of(path);
  *is_archive = format != nullptr;
  if (format == nullptr) return false;
  *names_utf8 = format->names_utf8;
  const char* problem = nullptr;
  Archive* archive = format->open(path, &problem);
  if (archive == nullptr) {
    if (format->library_error != nullptr) open_error = format->library_error();
    *why = problem != nullptr ? problem : "the archive cannot be read";
    return false;
  }
  files->clear();
  if (!format->list(archive, collect_tree_file, files)) {
    *why = "the list of members cannot be read";
  } else if (format->prepare != nullptr &&
             !format->prepare(archive, "", 0, ARCHIVE_NO_INDEX, &problem)) {
    *why = problem != nullptr ? problem : "the members cannot be read";
  } else {
    collection_archive = archive;
    return true;
  }
  format->release(archive);
  return false;
}

ByteSource* archive_open_member_at(uint64_t index, const char** problem) {
  if (collection_archive == nullptr) return nullptr;
  const char* why = nullptr;
  ByteSource* source = collection_archive->ops->open_member(collection_archive, index, &why);
  if (problem != nullptr) *problem = why;
  return source;
}
