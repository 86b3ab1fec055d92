// Archives read in order through libarchive: a pass to list the members, a
// pass to unpack those of the index member's folder, then every member read
// from memory on any thread.
#include "collection/libarchive/libarchive_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "collection/byte_source.h"
#include "collection/byte_source_ops.h"
#include "collection/libarchive/libarchive_library.h"

namespace {

const LibarchiveLibrary* la = nullptr;

struct Entry {
  std::string name;
  MemberKind kind;
  bool unpacked = false;  // data holds the member (or as much as the cap allows)
  bool damaged = false;   // libarchive failed while unpacking it (a CRC, a cut stream)
  bool encrypted = false;
  std::string data;  // when unpacked: at most MEMBER_READ_LIMIT bytes
};

struct InOrderArchive {
  Archive base;
  std::string path;
  std::vector<Entry> entries;
  bool all_candidates;  // every candidate member was unpacked by the first pass
  std::atomic<int> refs;
};

void drop(InOrderArchive* archive) {
  if (archive->refs.fetch_sub(1) == 1) delete archive;
}

// A reader over the file at path with every format and filter of the
// table; null if libarchive refuses it.
struct Reader {
  struct archive* a = nullptr;
  int fd = -1;
  bool open(const std::string& path) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    a = la->read_new();
    if (a == nullptr) return false;
    la->read_support_filter_all(a);
    la->read_support_format_7zip(a);
    la->read_support_format_tar(a);
    la->read_support_format_cab(a);
    la->read_support_format_rar(a);
    la->read_support_format_rar5(a);
    la->read_support_format_iso9660(a);
    return la->read_open_fd(a, fd, 64 * 1024) == ARCHIVE_OK;
  }
  ~Reader() {
    if (a != nullptr) la->read_free(a);
    if (fd >= 0) close(fd);
  }
};

// A name as the look-up compares it: no leading "./", runs of '/' as one.
std::string clean_name(const char* path) {
  while (path[0] == '.' && path[1] == '/') {
    path += 2;
    while (*path == '/') ++path;
  }
  std::string name;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' && !name.empty() && name.back() == '/') continue;
    name += *p;
  }
  return name;
}

MemberKind kind_of(struct archive_entry* e) {
  if (la->entry_hardlink(e) != nullptr) return MEMBER_LINK;
  switch (la->entry_filetype(e)) {
    case AE_IFREG: return MEMBER_FILE;
    case AE_IFDIR: return MEMBER_DIRECTORY;
    case AE_IFLNK: return MEMBER_LINK;
    default: return MEMBER_OTHER;
  }
}

int inorder_recognise(const FileHead& head) {
  const unsigned char* b = head.bytes;
  const size_t n = head.length;
  auto at = [&](size_t offset, const char* signature, size_t length) {
    return n >= offset + length && memcmp(b + offset, signature, length) == 0;
  };
  if (at(0, "7z\xBC\xAF\x27\x1C", 6) || at(0, "\x1F\x8B", 2) || at(0, "BZh", 3) ||
      at(0,
         "\xFD"
         "7zXZ\x00",
         6) ||
      at(0, "\x28\xB5\x2F\xFD", 4) || at(0, "MSCF\0\0\0\0", 8) || at(0, "Rar!\x1A\x07", 6) ||
      at(257, "ustar", 5) || at(32769, "CD001", 5)) {
    return RECOGNISED_AT_START;
  }
  return 0;
}

// A file below the folder that a name from the index can reach (SUB\A.C
// reaches below it), or with whole_tree any file below it.
bool wanted(const Entry& e, const char* folder, size_t length, bool whole_tree) {
  if (e.kind != MEMBER_FILE || e.name.size() <= length ||
      memcmp(e.name.data(), folder, length) != 0) {
    return false;
  }
  return whole_tree || e.name.size() - length <= LOOKUP_NAME_LIMIT;
}

// Reads the current member's data into e (at most MEMBER_READ_LIMIT bytes),
// adding what it keeps to *total: false once *total passes the bound.
// libarchive gives a sparse member's holes as NULs except one at its end
// (a member that is one hole gives nothing): the rest of its size is NULs.
// Any other member that gives fewer bytes than its size says is damaged.
bool unpack(struct archive* a, struct archive_entry* header, Entry* e, uint64_t* total) {
  char buffer[64 * 1024];
  e->unpacked = true;
  for (;;) {
    const la_ssize_t got = la->read_data(a, buffer, sizeof buffer);
    if (got < 0) {
      e->damaged = true;
      break;
    }
    if (got == 0) break;
    const size_t room = MEMBER_READ_LIMIT - e->data.size();
    const size_t keep = static_cast<size_t>(got) < room ? static_cast<size_t>(got) : room;
    *total += keep;
    if (*total > ARCHIVE_UNPACK_LIMIT) return false;
    e->data.append(buffer, keep);
    if (e->data.size() == MEMBER_READ_LIMIT) break;
  }
  if (!e->damaged && la->entry_size_is_set(header) != 0 && la->entry_size(header) >= 0 &&
      uint64_t(la->entry_size(header)) > e->data.size() && e->data.size() < MEMBER_READ_LIMIT) {
    const uint64_t size = uint64_t(la->entry_size(header));
    if (la->entry_sparse_count(header) > 0) {
      const size_t room = MEMBER_READ_LIMIT - e->data.size();
      const size_t keep = size - e->data.size() < room ? size_t(size - e->data.size()) : room;
      *total += keep;
      if (*total > ARCHIVE_UNPACK_LIMIT) return false;
      e->data.append(keep, '\0');
    } else {
      e->damaged = true;
    }
  }
  e->data.shrink_to_fit();
  return true;
}

// A member that may be a source file or the index of some folder: a file
// whose last name component a name from the index can have, or an .NDX.
bool candidate(const Entry& e) {
  if (e.kind != MEMBER_FILE) return false;
  const size_t slash = e.name.rfind('/');
  const size_t last = slash == std::string::npos ? e.name.size() : e.name.size() - slash - 1;
  const size_t n = e.name.size();
  return last <= LOOKUP_NAME_LIMIT ||
         (n >= 4 && e.name[n - 4] == '.' && (e.name[n - 3] | 0x20) == 'n' &&
          (e.name[n - 2] | 0x20) == 'd' && (e.name[n - 1] | 0x20) == 'x');
}

void forget_data(InOrderArchive* archive) {
  for (Entry& e : archive->entries) {
    std::string().swap(e.data);
    e.unpacked = false;
    e.damaged = false;
  }
}

Archive* inorder_open(const char* path, const char** problem) {
  la = libarchive_library();
  if (la == nullptr) {
    *problem = libarchive_library_error();
    return nullptr;
  }
  InOrderArchive* archive = new (std::nothrow) InOrderArchive;
  if (archive == nullptr) return nullptr;
  archive->base.ops = &libarchive_archive_ops;
  archive->path = path;
  archive->refs = 1;
  Reader reader;
  if (!reader.open(archive->path)) {
    *problem = "libarchive cannot read the archive";
    drop(archive);
    return nullptr;
  }
  // One pass lists the members and, while they fit the bound, unpacks
  // every one the look-up might open, so that most archives are read once.
  struct archive_entry* e;
  int status;
  uint64_t total = 0;
  archive->all_candidates = true;
  while ((status = la->read_next_header(reader.a, &e)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
    const char* name = la->entry_pathname(e);
    Entry entry;
    // A name that cannot be told is kept as one nothing finds.
    if (name != nullptr) entry.name = clean_name(name);
    entry.kind = name != nullptr ? kind_of(e) : MEMBER_OTHER;
    entry.encrypted = la->entry_is_encrypted(e) != 0;
    archive->entries.push_back(std::move(entry));
    Entry& added = archive->entries.back();
    if (archive->all_candidates && candidate(added) && !added.encrypted) {
      if (!unpack(reader.a, e, &added, &total)) {
        archive->all_candidates = false;
        forget_data(archive);
      }
    } else if (la->read_data_skip(reader.a) == ARCHIVE_FATAL) {
      break;
    }
  }
  if (archive->entries.empty()) {
    *problem = "libarchive finds no member in the archive";
    drop(archive);
    return nullptr;
  }
  return &archive->base;
}

bool inorder_list(Archive* base, MemberVisit visit, void* context) {
  InOrderArchive* archive = reinterpret_cast<InOrderArchive*>(base);
  for (size_t i = 0; i < archive->entries.size(); i++) {
    const Entry& e = archive->entries[i];
    visit(context, e.name.data(), e.name.size(), i, e.kind);
  }
  return true;
}

bool inorder_prepare(Archive* base, const char* folder, size_t length, uint64_t index_member,
                     const char** problem) {
  InOrderArchive* archive = reinterpret_cast<InOrderArchive*>(base);
  std::vector<Entry>& entries = archive->entries;
  const bool whole_tree = index_member == ARCHIVE_NO_INDEX;
  auto needed = [&](size_t i) {
    return i == index_member || wanted(entries[i], folder, length, whole_tree);
  };
  // The first pass may have unpacked all that is needed: the rest goes.
  bool have_all = archive->all_candidates;
  for (size_t i = 0; i < entries.size() && have_all; i++) {
    have_all = !needed(i) || entries[i].unpacked || entries[i].encrypted;
  }
  if (have_all) {
    for (size_t i = 0; i < entries.size(); i++) {
      if (!needed(i)) {
        std::string().swap(entries[i].data);
        entries[i].unpacked = false;
      }
    }
    return true;
  }
  forget_data(archive);
  Reader reader;
  if (!reader.open(archive->path)) {
    *problem = "libarchive cannot read the archive";
    return false;
  }
  uint64_t total = 0;
  struct archive_entry* e;
  int status;
  size_t i = 0;
  while (i < entries.size() &&
         ((status = la->read_next_header(reader.a, &e)) == ARCHIVE_OK || status == ARCHIVE_WARN)) {
    if (needed(i) && !entries[i].encrypted && !unpack(reader.a, e, &entries[i], &total)) {
      *problem = "the members of the index's folder need more than 256 MiB of memory unpacked";
      forget_data(archive);
      return false;
    }
    ++i;
  }
  return true;
}

struct MemoryMember {
  ByteSource base;
  InOrderArchive* archive;
  const Entry* entry;
  size_t pos;
};

long memory_member_read(ByteSource* source, char* buffer, size_t size) {
  MemoryMember* m = reinterpret_cast<MemoryMember*>(source);
  const std::string& data = m->entry->data;
  if (m->pos == data.size()) return m->entry->damaged ? BYTE_SOURCE_DAMAGED : 0;
  const size_t n = size < data.size() - m->pos ? size : data.size() - m->pos;
  memcpy(buffer, data.data() + m->pos, n);
  m->pos += n;
  return static_cast<long>(n);
}

void memory_member_close(ByteSource* source) {
  MemoryMember* m = reinterpret_cast<MemoryMember*>(source);
  drop(m->archive);
  delete m;
}

const ByteSourceOps memory_member_ops = {memory_member_read, memory_member_close};

ByteSource* inorder_open_member(Archive* base, uint64_t index, const char** problem) {
  InOrderArchive* archive = reinterpret_cast<InOrderArchive*>(base);
  if (index >= archive->entries.size()) return nullptr;
  const Entry& e = archive->entries[index];
  if (e.encrypted) {
    *problem = "the member is encrypted";
    return nullptr;
  }
  if (!e.unpacked) {
    *problem = "the member was not unpacked (it is not in the index member's folder)";
    return nullptr;
  }
  MemoryMember* m = new (std::nothrow) MemoryMember{{&memory_member_ops}, archive, &e, 0};
  if (m == nullptr) return nullptr;
  archive->refs.fetch_add(1);
  return &m->base;
}

void inorder_release(Archive* base) {
  if (base != nullptr) drop(reinterpret_cast<InOrderArchive*>(base));
}

}  // namespace

const ArchiveOps libarchive_archive_ops = {"libarchive",    inorder_recognise,
                                           inorder_open,    inorder_list,
                                           inorder_prepare, inorder_open_member,
                                           inorder_release, libarchive_library_error,
                                           false,           true};
