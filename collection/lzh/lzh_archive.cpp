// LZH archives: one pass over the headers at open (a table of names, kinds,
// sizes, CRCs and where each header begins), then each member read by a
// reader of its own that starts at its header. liblhasa does not check a
// member's CRC while it is read, so the CRC-16 is taken here.
#include "collection/lzh/lzh_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "collection/byte_source.h"
#include "collection/byte_source_ops.h"
#include "collection/lzh/lzh_library.h"

namespace {

const LzhLibrary* lhasa = nullptr;

struct LzhEntry {
  uint64_t start;  // a reader that starts here finds this member's header first
  uint64_t size;
  uint32_t name_at;
  uint16_t name_length;
  uint16_t crc;
  MemberKind kind;
};

struct LzhArchive {
  Archive base;
  int fd;
  uint64_t size;
  std::vector<LzhEntry> entries;
  std::string names;
  std::atomic<int> refs;
};

void drop(LzhArchive* archive) {
  if (archive->refs.fetch_sub(1) == 1) {
    close(archive->fd);
    delete archive;
  }
}

// An input stream over the archive's descriptor from a given offset, which
// tells where the library's reads begin. The library reads a few bytes at a
// time, so reads go through a buffer of the stream's own.
constexpr size_t STREAM_BUFFER = 32 * 1024;

struct Stream {
  int fd;
  uint64_t pos;                      // the next byte the library reads
  uint64_t first_read = UINT64_MAX;  // where the first read after a mark began
  bool marked = false;
  bool failed = false;     // a read error (not the end of the file)
  uint64_t buffer_at = 0;  // the file offset of buffer[0]
  size_t buffered = 0;
  char buffer[STREAM_BUFFER];
};

int stream_read(void* handle, void* buf, size_t length) {
  Stream* s = static_cast<Stream*>(handle);
  if (s->marked) {
    s->first_read = s->pos;
    s->marked = false;
  }
  if (length > INT32_MAX) length = INT32_MAX;
  // The library takes a short read for the end of the file: fill it whole.
  size_t done = 0;
  char* out = static_cast<char*>(buf);
  while (done < length) {
    if (s->pos < s->buffer_at || s->pos >= s->buffer_at + s->buffered) {
      ssize_t got;
      do {
        got = pread(s->fd, s->buffer, sizeof s->buffer, static_cast<off_t>(s->pos));
      } while (got < 0 && errno == EINTR);
      if (got < 0) {
        s->failed = true;
        return done > 0 ? static_cast<int>(done) : -1;
      }
      s->buffer_at = s->pos;
      s->buffered = static_cast<size_t>(got);
      if (got == 0) break;
    }
    const size_t offset = static_cast<size_t>(s->pos - s->buffer_at);
    const size_t n = std::min(length - done, s->buffered - offset);
    memcpy(out + done, s->buffer + offset, n);
    s->pos += n;
    done += n;
  }
  return static_cast<int>(done);
}

int stream_skip(void* handle, size_t bytes) {
  static_cast<Stream*>(handle)->pos += bytes;
  return 1;
}

void stream_close(void*) {}

const LHAInputStreamType stream_type = {stream_read, stream_skip, stream_close};

// A reader over the archive from offset start.
struct Reader {
  Stream stream;
  LHAInputStream* input = nullptr;
  LHAReader* reader = nullptr;
  bool open(int fd, uint64_t start) {
    stream.fd = fd;
    stream.pos = start;
    input = lhasa->input_stream_new(&stream_type, &stream);
    if (input == nullptr) return false;
    reader = lhasa->reader_new(input);
    if (reader == nullptr) return false;
    lhasa->reader_set_dir_policy(reader, LHA_READER_DIR_PLAIN);
    return true;
  }
  ~Reader() {
    if (reader != nullptr) lhasa->reader_free(reader);
    if (input != nullptr) lhasa->input_stream_free(input);
  }
};

std::string member_name(const LHAFileHeader* h) {
  std::string name = h->path != nullptr ? h->path : "";
  if (h->filename != nullptr) name += h->filename;
  for (char& c : name) {
    if (c == '\0') c = ' ';
  }
  return name;
}

// Whether a name as stored holds a ".." component (separators '/', '\\'
// and FFh, as the header levels write them).
bool climbs(const uint8_t* name, size_t length) {
  size_t start = 0;
  for (size_t i = 0; i <= length; i++) {
    if (i < length && name[i] != '/' && name[i] != '\\' && name[i] != 0xFF) continue;
    if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return true;
    start = i + 1;
  }
  return false;
}

// Whether the member's stored name (the name field of header levels 0 and 1,
// the file and directory names of the extended headers of levels 1 and 2)
// climbs out of its folder. The library drops such components, so that
// "../UP.C" would be read as UP.C of the archive's own folder.
bool stored_name_climbs(const LHAFileHeader* h) {
  const uint8_t* r = h->raw_data;
  const size_t n = h->raw_data != nullptr ? h->raw_data_len : 0;
  if (n < 22) return false;
  size_t ext = 0;  // where the size of the first extended header is
  if (h->header_level <= 1) {
    const size_t length = std::min<size_t>(r[21], n - 22);
    if (climbs(r + 22, length)) return true;
    if (h->header_level == 0) return false;
    ext = 22 + length + 3;  // past the CRC and the OS byte
  } else if (h->header_level == 2) {
    ext = 24;
  } else {
    return false;
  }
  // Each extended header: its type, its data; then the size of the next.
  while (ext + 2 <= n) {
    const size_t size = size_t(r[ext]) | size_t(r[ext + 1]) << 8;
    const size_t at = ext + 2;
    if (size < 3 || at + size > n) break;
    if ((r[at] == 1 || r[at] == 2) && climbs(r + at + 1, size - 3)) return true;
    ext = at + size - 2;
  }
  return false;
}

MemberKind kind_of(const LHAFileHeader* h, const std::string& name) {
  if (h->symlink_target != nullptr) return MEMBER_LINK;
  if (strcmp(h->compress_method, LHA_COMPRESS_TYPE_DIR) == 0) return MEMBER_DIRECTORY;
  if (!name.empty() && name.back() == '/') return MEMBER_DIRECTORY;
  if (LHA_FILE_HAVE_EXTRA(h, LHA_FILE_UNIX_PERMS)) {
    const unsigned type = h->unix_perms & S_IFMT;
    if (type != 0 && type != S_IFREG) return MEMBER_OTHER;
  }
  return MEMBER_FILE;
}

// The CRC-16 of LHA (polynomial A001h, reflected, started at 0), by a table
// made once.
struct Crc16Table {
  uint16_t entry[256];
  constexpr Crc16Table() : entry() {
    for (unsigned n = 0; n < 256; n++) {
      unsigned c = n;
      for (int k = 0; k < 8; k++) c = c & 1 ? (c >> 1) ^ 0xA001 : c >> 1;
      entry[n] = static_cast<uint16_t>(c);
    }
  }
};
constexpr Crc16Table crc16_table;

uint16_t crc16_update(uint16_t crc, const char* data, size_t size) {
  for (size_t i = 0; i < size; i++) {
    crc = static_cast<uint16_t>(
        crc16_table.entry[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8));
  }
  return crc;
}

struct LzhMember {
  ByteSource base;
  LzhArchive* archive;
  Reader reader;
  uint64_t delivered = 0;
  uint64_t expected = 0;
  uint16_t crc = 0;
  uint16_t expected_crc = 0;
  bool damaged = false;
};

long lzh_member_read(ByteSource* source, char* buffer, size_t size) {
  LzhMember* m = reinterpret_cast<LzhMember*>(source);
  if (m->damaged) return BYTE_SOURCE_DAMAGED;
  const uint64_t left = MEMBER_READ_LIMIT - m->delivered;
  if (left == 0 || size == 0) return 0;
  // The library gives no bytes past the member's size; it tells no error,
  // so a stream cut short or undecodable shows in the size and the CRC.
  const size_t got = lhasa->reader_read(m->reader.reader, buffer, size < left ? size : left);
  if (got == 0) {
    if (m->reader.stream.failed) return -1;
    if (m->delivered != m->expected || m->crc != m->expected_crc) {
      m->damaged = true;
      return BYTE_SOURCE_DAMAGED;
    }
    return 0;
  }
  m->crc = crc16_update(m->crc, buffer, got);
  m->delivered += got;
  return static_cast<long>(got);
}

void lzh_member_close(ByteSource* source) {
  LzhMember* m = reinterpret_cast<LzhMember*>(source);
  LzhArchive* archive = m->archive;
  delete m;
  drop(archive);
}

const ByteSourceOps lzh_member_ops = {lzh_member_read, lzh_member_close};

// A header at offset i of the bytes: its size byte, then "-l", two
// characters and "-", and a header level the library reads.
bool header_at(const unsigned char* b, size_t length, size_t i) {
  if (i + 22 > length) return false;
  const unsigned char* m = b + i + 2;
  return m[0] == '-' && m[1] == 'l' && m[4] == '-' && b[i + 20] <= 3 &&
         ((m[2] == 'h' && ((m[3] >= '0' && m[3] <= '7') || m[3] == 'd')) ||
          (m[2] == 'z' && (m[3] == 's' || m[3] == '4' || m[3] == '5')));
}

int lzh_recognise(const FileHead& head) {
  if (header_at(head.bytes, head.length, 0)) return RECOGNISED_AT_START;
  // A self-extractor: the first header in its first bytes, after an EXE's
  // "MZ" (the library looks as far).
  if (head.length < 2 || head.bytes[0] != 'M' || head.bytes[1] != 'Z') return 0;
  for (size_t i = 2; i + 22 <= head.length; i++) {
    if (head.bytes[i + 2] == '-' && header_at(head.bytes, head.length, i)) return RECOGNISED_INSIDE;
  }
  return 0;
}

Archive* lzh_open(const char* path, const char** problem) {
  lhasa = lzh_library();
  if (lhasa == nullptr) {
    *problem = lzh_library_error();
    return nullptr;
  }
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  LzhArchive* archive = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) archive = new (std::nothrow) LzhArchive;
  if (archive == nullptr) {
    close(fd);
    return nullptr;
  }
  archive->base.ops = &lzh_archive_ops;
  archive->fd = fd;
  archive->size = static_cast<uint64_t>(st.st_size);
  archive->refs = 1;
  Reader reader;
  if (!reader.open(fd, 0)) {
    drop(archive);
    return nullptr;
  }
  for (;;) {
    // The first member is found from the start (past a self-extractor's
    // code, where the library looks for it); each later one from where the
    // library's first read for its header began.
    reader.stream.marked = !archive->entries.empty();
    LHAFileHeader* h = lhasa->reader_next_file(reader.reader);
    if (h == nullptr) break;
    // A name that climbs out is kept with the climb, so that the look-up
    // never takes it for a member of the folder.
    const std::string name = stored_name_climbs(h) ? "../" + member_name(h) : member_name(h);
    LzhEntry e{};
    e.start = archive->entries.empty() ? 0 : reader.stream.first_read;
    e.size = h->length;
    e.crc = h->crc;
    e.kind = kind_of(h, name);
    if (name.size() > UINT16_MAX || archive->names.size() + name.size() > UINT32_MAX) break;
    e.name_at = static_cast<uint32_t>(archive->names.size());
    e.name_length = static_cast<uint16_t>(name.size());
    archive->names += name;
    archive->entries.push_back(e);
  }
  if (archive->entries.empty()) {
    *problem = "no LZH header can be read";
    drop(archive);
    return nullptr;
  }
  archive->entries.shrink_to_fit();
  archive->names.shrink_to_fit();
  return &archive->base;
}

bool lzh_list(Archive* base, MemberVisit visit, void* context) {
  LzhArchive* archive = reinterpret_cast<LzhArchive*>(base);
  for (size_t i = 0; i < archive->entries.size(); i++) {
    const LzhEntry& e = archive->entries[i];
    visit(context, archive->names.data() + e.name_at, e.name_length, i, e.kind);
  }
  return true;
}

ByteSource* lzh_open_member(Archive* base, uint64_t index, const char** problem) {
  LzhArchive* archive = reinterpret_cast<LzhArchive*>(base);
  if (index >= archive->entries.size()) return nullptr;
  const LzhEntry& e = archive->entries[index];
  LzhMember* m = new (std::nothrow) LzhMember;
  if (m == nullptr) return nullptr;
  m->base.ops = &lzh_member_ops;
  m->archive = archive;
  archive->refs.fetch_add(1);
  m->expected = e.size;
  m->expected_crc = e.crc;
  LHAFileHeader* h =
      m->reader.open(archive->fd, e.start) ? lhasa->reader_next_file(m->reader.reader) : nullptr;
  // The header found there must be the one listed.
  if (h == nullptr || member_name(h) != std::string(archive->names, e.name_at, e.name_length)) {
    lzh_member_close(&m->base);
    return byte_source_damaged();
  }
  static const char* const read_methods[] = {"-lh0-", "-lh1-", "-lh2-", "-lh3-", "-lh4-",
                                             "-lh5-", "-lh6-", "-lh7-", "-lzs-", "-lz4-",
                                             "-lz5-", "-pm0-", "-pm1-", "-pm2-"};
  bool known = false;
  for (const char* method : read_methods) known = known || strcmp(h->compress_method, method) == 0;
  if (!known) {
    lzh_member_close(&m->base);
    *problem = "compressed with an LZH method that is not read";
    return nullptr;
  }
  return &m->base;
}

void lzh_release(Archive* base) {
  if (base != nullptr) drop(reinterpret_cast<LzhArchive*>(base));
}

}  // namespace

const ArchiveOps lzh_archive_ops = {
    "LZH",           lzh_recognise, lzh_open,          lzh_list, nullptr,
    lzh_open_member, lzh_release,   lzh_library_error, true,     false};
