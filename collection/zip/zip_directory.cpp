// Reading a ZIP archive's end records and central directory ourselves:
// one table for all threads, no time stamps converted (nothing here needs
// them), and the offsets of archives with bytes in front of them put right.
#include "collection/zip/zip_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "collection/cp437_names.h"
#include "collection/zip/crc32.h"

namespace {

uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) { return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16; }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

bool read_at(int fd, uint64_t offset, void* into, size_t length) {
  char* out = static_cast<char*>(into);
  while (length > 0) {
    const ssize_t got = pread(fd, out, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    offset += static_cast<uint64_t>(got);
    length -= static_cast<size_t>(got);
  }
  return true;
}

bool signature_at(int fd, uint64_t size, uint64_t offset, const char* signature) {
  unsigned char b[4];
  return offset <= size && size - offset >= 4 && read_at(fd, offset, b, 4) &&
         memcmp(b, signature, 4) == 0;
}

// Where the central directory is and what it holds, from an end record.
struct End {
  uint64_t entries;
  bool entries_exact;  // a ZIP64 count; else the count modulo 65,536
  uint64_t cd_start;   // in the file
  uint64_t cd_size;
  uint64_t shift;  // the bytes before the archive, when its offsets are from its own start
};

// An end record, with ZIP64's
// records before it if there are any: false if it leads nowhere.
bool read_end(int fd, uint64_t size, const unsigned char* e, uint64_t at, End* end) {
  // e: the record's 22 bytes, at: its offset in the file.
  uint64_t entries = le16(e + 10);
  uint64_t cd_size = le32(e + 12);
  uint64_t cd_offset = le32(e + 16);
  bool exact = false;
  uint64_t records_at = at;  // where the directory ends
  unsigned char locator[20];
  if (at >= 20 && read_at(fd, at - 20, locator, 20) && memcmp(locator, "PK\x06\x07", 4) == 0) {
    // The ZIP64 end record: where the locator says, else right before it
    // (the locator's offset is from the archive's start too).
    const uint64_t stated = le64(locator + 8);
    unsigned char r[56];
    uint64_t r_at = stated;
    bool found = stated < at && read_at(fd, stated, r, 56) && memcmp(r, "PK\x06\x06", 4) == 0;
    if (!found && at >= 76) {
      r_at = at - 76;
      found = read_at(fd, r_at, r, 56) && memcmp(r, "PK\x06\x06", 4) == 0;
    }
    if (found) {
      entries = le64(r + 32);
      cd_size = le64(r + 40);
      cd_offset = le64(r + 48);
      exact = true;
      records_at = r_at;
    }
  }
  if (cd_size > records_at) return false;
  end->entries = entries;
  end->entries_exact = exact;
  end->cd_size = cd_size;
  // Offsets from the file's start, else from the archive's: then the
  // directory ends where the end records begin.
  const bool empty = entries == 0 && cd_size == 0;
  if (cd_offset <= records_at - cd_size &&
      (empty || signature_at(fd, size, cd_offset, "PK\x01\x02"))) {
    end->cd_start = cd_offset;
    end->shift = 0;
    return true;
  }
  const uint64_t cd_start = records_at - cd_size;
  if (!empty && signature_at(fd, size, cd_start, "PK\x01\x02")) {
    end->cd_start = cd_start;
    end->shift = cd_start - cd_offset;
    return cd_start > cd_offset;
  }
  return false;
}

// The last end record of the file that leads to a directory. A comment
// whose length runs past the end of the file is read as far as it goes.
bool find_end(int fd, uint64_t size, End* end) {
  constexpr size_t TAIL = 22 + 65535;
  const size_t length = size < TAIL ? static_cast<size_t>(size) : TAIL;
  if (length < 22) return false;
  std::string tail(length, '\0');
  const uint64_t tail_at = size - length;
  if (!read_at(fd, tail_at, tail.data(), length)) return false;
  const unsigned char* t = reinterpret_cast<const unsigned char*>(tail.data());
  for (size_t i = length - 22 + 1; i-- > 0;) {
    if (t[i] != 'P' || memcmp(t + i, "PK\x05\x06", 4) != 0) continue;
    if (read_end(fd, size, t + i, tail_at + i, end)) return true;
  }
  return false;
}

// Sequential reading of the directory through a window of the file.
struct Window {
  int fd = -1;
  uint64_t at = 0;  // file offset of data[0]
  std::string data;
  // Makes [offset, offset + length) available: a pointer to it, or null.
  const unsigned char* get(uint64_t offset, size_t length) {
    if (offset < at || offset + length > at + data.size()) {
      const size_t want = length > (256u << 10) ? length : (256u << 10);
      data.assign(want, '\0');
      size_t have = 0;
      while (have < want) {
        const ssize_t got =
            pread(fd, data.data() + have, want - have, static_cast<off_t>(offset + have));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        have += static_cast<size_t>(got);
      }
      data.resize(have);
      at = offset;
      if (have < length) return nullptr;
    }
    return reinterpret_cast<const unsigned char*>(data.data()) + (offset - at);
  }
};

MemberKind kind_of(const std::string& name, int system, uint32_t attributes) {
  if (!name.empty() && name.back() == '/') return MEMBER_DIRECTORY;
  if (system == 3 || system == 19) {  // Unix, OS X: the file's mode in the high half
    const uint32_t type = (attributes >> 16) & S_IFMT;
    if (type == S_IFDIR) return MEMBER_DIRECTORY;
    if (type == S_IFLNK) return MEMBER_LINK;
    if (type != 0 && type != S_IFREG) return MEMBER_OTHER;
  }
  if (attributes & 0x10) return MEMBER_DIRECTORY;  // the MS-DOS directory attribute
  return MEMBER_FILE;
}

}  // namespace

std::string zip_member_name(const char* stored, size_t length, bool utf8_flag,
                            const char* unicode_path, size_t unicode_length, int made_by_system) {
  std::string name;
  if (!(unicode_path != nullptr && utf8_to_cp437(unicode_path, unicode_length, &name)) &&
      !(utf8_flag && utf8_to_cp437(stored, length, &name))) {
    name.assign(stored, length);
  }
  for (char& c : name) {
    if (c == '\0') c = ' ';
    if (c == '\\' && made_by_system == 0) c = '/';
  }
  return name;
}

bool zip_end_found(int fd, uint64_t size) {
  End end;
  return find_end(fd, size, &end);
}

bool zip_read_directory(int fd, uint64_t size, ZipDirectory* directory) {
  End end;
  if (!find_end(fd, size, &end)) return false;
  Window window;
  window.fd = fd;
  ZipDirectory dir;
  uint64_t pos = end.cd_start;
  const uint64_t cd_end = end.cd_start + end.cd_size;
  while (pos + 46 <= cd_end) {
    const unsigned char* h = window.get(pos, 46);
    if (h == nullptr || memcmp(h, "PK\x01\x02", 4) != 0) break;
    const size_t name_length = le16(h + 28);
    const size_t extra_length = le16(h + 30);
    const size_t comment_length = le16(h + 32);
    const size_t total = 46 + name_length + extra_length + comment_length;
    if (pos + total > cd_end) return false;
    h = window.get(pos, total);
    if (h == nullptr) return false;
    ZipEntry e{};
    const int system = h[5];
    e.flags = le16(h + 8);
    e.method = le16(h + 10);
    e.crc = le32(h + 16);
    e.compressed_size = le32(h + 20);
    e.size = le32(h + 24);
    const uint32_t attributes = le32(h + 38);
    e.stated_offset = le32(h + 42);
    const char* stored = reinterpret_cast<const char*>(h + 46);
    const char* unicode_path = nullptr;
    size_t unicode_length = 0;
    for (const unsigned char* x = h + 46 + name_length;
         x + 4 <= h + 46 + name_length + extra_length;) {
      const uint16_t id = le16(x);
      const size_t n = le16(x + 2);
      const unsigned char* d = x + 4;
      if (d + n > h + 46 + name_length + extra_length) break;
      if (id == 0x0001) {
        // ZIP64: the values whose 32-bit fields are full, in this order.
        size_t k = 0;
        auto next = [&](uint64_t* field) {
          if (*field != 0xFFFFFFFFu) return;
          if (k + 8 <= n) *field = le64(d + k);
          k += 8;
        };
        next(&e.size);
        next(&e.compressed_size);
        next(&e.stated_offset);
      } else if (id == 0x7075 && n >= 5 && d[0] == 1 &&
                 le32(d + 1) == crc32_update(0, h + 46, name_length)) {
        unicode_path = reinterpret_cast<const char*>(d + 5);
        unicode_length = n - 5;
      }
      x = d + n;
    }
    const std::string name = zip_member_name(stored, name_length, (e.flags & 0x0800) != 0,
                                             unicode_path, unicode_length, system);
    e.kind = kind_of(name, system, attributes);
    // A stub before an archive whose offsets are from its own start moves
    // every local header by as much as it moves the directory.
    e.local_offset = e.stated_offset + end.shift;
    if (e.local_offset < e.stated_offset) e.local_offset = e.stated_offset;
    if (dir.names.size() + name.size() > UINT32_MAX) return false;
    e.name_at = static_cast<uint32_t>(dir.names.size());
    e.name_length = static_cast<uint16_t>(name.size());
    dir.names += name;
    dir.entries.push_back(e);
    pos += total;
  }
  const uint64_t found = dir.entries.size();
  if (end.entries_exact ? found != end.entries : (found & 0xFFFF) != (end.entries & 0xFFFF)) {
    return false;
  }
  directory->entries = std::move(dir.entries);
  directory->names = std::move(dir.names);
  directory->entries.shrink_to_fit();
  directory->names.shrink_to_fit();
  return true;
}
