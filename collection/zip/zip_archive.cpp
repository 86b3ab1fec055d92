// ZIP archives: the directory read once (zip_directory.cpp), each member
// opened as an archive of its own (zip_member_view.cpp) with a libzip handle
// of its own, so that members held by different threads are decoded in
// parallel and no handle ever holds more than one entry. All members read
// the one file descriptor opened at the start, each at its own position
// (pread).
#include "collection/zip/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "collection/byte_source.h"
#include "collection/byte_source_ops.h"
#include "collection/zip/crc32.h"
#include "collection/zip/zip_directory.h"
#include "collection/zip/zip_legacy.h"
#include "collection/zip/zip_libarchive_member.h"
#include "collection/zip/zip_library.h"
#include "collection/zip/zip_member_view.h"

struct ZipArchive {
  Archive base;
  int fd;
  uint64_t size;  // the file's size when opened; reads never go past it
  ZipDirectory directory;
  std::atomic<int> refs;  // the opener's reference and one per open member
};

namespace {

// libzip's calls; set by the first archive opened, before any member is read.
const ZipLibrary* libzip = nullptr;

void drop(ZipArchive* archive) { zip_archive_drop(archive); }

// What a method is called, for the reason a member is not read.
const char* method_problem(uint16_t method) {
  switch (method) {
    case 9: return "compressed with Deflate64 (method 9), which no library here reads";
    case 10: return "compressed with PKWARE's DCL Implode (method 10), which is not read";
    case 12: return "compressed with bzip2 (method 12), which no library here reads";
    case 14: return "compressed with LZMA (method 14), which no library here reads";
    case 93: return "compressed with Zstandard (method 93), which no library here reads";
    case 95: return "compressed with xz (method 95), which no library here reads";
    case 98: return "compressed with PPMd (method 98), which no library here reads";
    default: return "compressed with a method that is not read";
  }
}

// A libzip source over a member's view.
struct ViewSource {
  ZipMemberView view;
  uint64_t pos;
  bool opened;  // libzip has read the directory; from now on it reads data
  zip_error_t error;
};

zip_int64_t view_source(void* user, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
  ViewSource* s = static_cast<ViewSource*>(user);
  switch (cmd) {
    case ZIP_SOURCE_OPEN: s->pos = 0; return 0;
    case ZIP_SOURCE_READ: {
      const long got = s->view.read(s->pos, static_cast<char*>(data), length, s->opened);
      if (got < 0) {
        libzip->error_set(&s->error, ZIP_ER_READ, errno);
        return -1;
      }
      s->pos += static_cast<uint64_t>(got);
      return got;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) {
        libzip->error_set(&s->error, ZIP_ER_INVAL, 0);
        return -1;
      }
      zip_stat_t* st = static_cast<zip_stat_t*>(data);
      libzip->stat_init(st);
      st->size = s->view.size();
      st->valid |= ZIP_STAT_SIZE;
      return sizeof *st;
    }
    case ZIP_SOURCE_ERROR: return libzip->error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
      libzip->error_fini(&s->error);
      delete s;
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to =
          libzip->source_seek_compute_offset(s->pos, s->view.size(), data, length, &s->error);
      if (to < 0) return -1;
      s->pos = static_cast<uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(s->pos);
    case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default: libzip->error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

// A libzip handle on the view's one entry, or null.
zip_t* open_view(const ZipMemberView& view) {
  ViewSource* state = new (std::nothrow) ViewSource{view, 0, false, {}};
  if (state == nullptr) return nullptr;
  libzip->error_init(&state->error);
  zip_error_t error;
  libzip->error_init(&error);
  zip_source_t* source = libzip->source_function_create(view_source, state, &error);
  if (source == nullptr) {
    libzip->error_fini(&state->error);
    delete state;
    libzip->error_fini(&error);
    return nullptr;
  }
  zip_t* handle = libzip->open_from_source(source, ZIP_RDONLY, &error);
  if (handle == nullptr) libzip->source_free(source);  // frees state too
  if (handle != nullptr) state->opened = true;
  libzip->error_fini(&error);
  if (handle != nullptr && libzip->get_num_entries(handle, 0) != 1) {
    libzip->discard(handle);
    return nullptr;
  }
  return handle;
}

struct LibzipMember {
  ByteSource base;
  ZipArchive* archive;
  zip_t* handle;
  zip_file_t* file;
  uint64_t delivered;
  uint64_t expected;  // the size the directory gives
  bool damaged;
};

long libzip_member_read(ByteSource* source, char* buffer, size_t size) {
  LibzipMember* m = reinterpret_cast<LibzipMember*>(source);
  if (m->damaged) return BYTE_SOURCE_DAMAGED;
  const uint64_t left = MEMBER_READ_LIMIT - m->delivered;
  if (left == 0 || size == 0) return 0;
  const zip_int64_t got = libzip->fread(m->file, buffer, size < left ? size : left);
  // libzip checks the CRC at the end of the data; a stream it cannot decode,
  // or data cut short, is an error too. A member that ends before or after
  // the size its header gives is damaged as well.
  if (got < 0 || (got == 0 && m->delivered != m->expected)) {
    m->damaged = true;
    return BYTE_SOURCE_DAMAGED;
  }
  m->delivered += static_cast<uint64_t>(got);
  return static_cast<long>(got);
}

void libzip_member_close(ByteSource* source) {
  LibzipMember* m = reinterpret_cast<LibzipMember*>(source);
  libzip->fclose(m->file);
  libzip->discard(m->handle);
  drop(m->archive);
  delete m;
}

const ByteSourceOps libzip_member_ops = {libzip_member_read, libzip_member_close};

int zip_recognise(const FileHead& head) {
  if (is_zip_signature(reinterpret_cast<const char*>(head.bytes), head.length)) {
    return RECOGNISED_AT_START;
  }
  return zip_end_found(head.fd, head.size) ? RECOGNISED_INSIDE : 0;
}

Archive* zip_open(const char* path, const char** problem) {
  libzip = zip_library();
  if (libzip == nullptr) {
    *problem = zip_library_error();
    return nullptr;
  }
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  ZipArchive* archive = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    archive = new (std::nothrow) ZipArchive;
  }
  if (archive == nullptr) {
    close(fd);
    return nullptr;
  }
  archive->base.ops = &zip_archive_ops;
  archive->fd = fd;
  archive->size = static_cast<uint64_t>(st.st_size);
  archive->refs = 1;
  if (!zip_read_directory(fd, archive->size, &archive->directory)) {
    *problem = "the ZIP archive's central directory cannot be read";
    drop(archive);
    return nullptr;
  }
  return &archive->base;
}

bool zip_list(Archive* base, MemberVisit visit, void* context) {
  ZipArchive* archive = reinterpret_cast<ZipArchive*>(base);
  const ZipDirectory& d = archive->directory;
  for (size_t i = 0; i < d.entries.size(); i++) {
    const ZipEntry& e = d.entries[i];
    visit(context, d.names.data() + e.name_at, e.name_length, i, e.kind);
  }
  return true;
}

ByteSource* open_through_libzip(ZipArchive* archive, const ZipEntry& e, const ZipMemberView& view) {
  zip_t* handle = open_view(view);
  zip_file_t* file = handle == nullptr ? nullptr : libzip->fopen_index(handle, 0, 0);
  LibzipMember* m = file == nullptr
                        ? nullptr
                        : new (std::nothrow) LibzipMember{
                              {&libzip_member_ops}, archive, handle, file, 0, e.size, false};
  if (m == nullptr) {
    if (file != nullptr) libzip->fclose(file);
    if (handle != nullptr) libzip->discard(handle);
    // libzip refused a member of a method it has: its data are damaged.
    return byte_source_damaged();
  }
  zip_archive_hold(archive);
  return &m->base;
}

// A member of the first PKZIP methods: its raw bytes through libzip, decoded
// at once by our decoders as far as the member cap, then read from memory.
struct DecodedMember {
  ByteSource base;
  std::vector<uint8_t> data;
  size_t pos;
  bool damaged;  // after data
};

long decoded_read(ByteSource* source, char* buffer, size_t size) {
  DecodedMember* m = reinterpret_cast<DecodedMember*>(source);
  if (m->pos == m->data.size()) return m->damaged ? BYTE_SOURCE_DAMAGED : 0;
  const size_t n = std::min(size, m->data.size() - m->pos);
  memcpy(buffer, m->data.data() + m->pos, n);
  m->pos += n;
  return static_cast<long>(n);
}

void decoded_close(ByteSource* source) { delete reinterpret_cast<DecodedMember*>(source); }

const ByteSourceOps decoded_ops = {decoded_read, decoded_close};

ByteSource* open_through_legacy_decoder(ZipArchive*, const ZipEntry& e, const ZipMemberView& view) {
  DecodedMember* m = new (std::nothrow) DecodedMember{{&decoded_ops}, {}, 0, true};
  if (m == nullptr) return nullptr;
  // The whole member when it fits the cap, else its first bytes; the input
  // such a part can need is bounded (no method here makes a byte of more
  // than two), so a member claiming a huge size costs no more.
  const bool whole = e.size <= MEMBER_READ_LIMIT;
  const size_t out_size = static_cast<size_t>(whole ? e.size : MEMBER_READ_LIMIT);
  const uint64_t in_limit = 2 * uint64_t(out_size) + 64 * 1024;
  const size_t in_size = static_cast<size_t>(std::min<uint64_t>(view.data_size, in_limit));
  std::vector<uint8_t> in;
  zip_t* handle = open_view(view);
  zip_file_t* file =
      handle == nullptr ? nullptr : libzip->fopen_index(handle, 0, ZIP_FL_COMPRESSED);
  bool read_whole = file != nullptr;
  if (read_whole) {
    in.resize(in_size);
    size_t have = 0;
    while (have < in_size) {
      const zip_int64_t got = libzip->fread(file, in.data() + have, in_size - have);
      if (got <= 0) break;
      have += static_cast<size_t>(got);
    }
    in.resize(have);
  }
  if (file != nullptr) libzip->fclose(file);
  if (handle != nullptr) libzip->discard(handle);
  if (!read_whole) return &m->base;  // damaged, with nothing before it
  m->data.resize(out_size);
  size_t written = 0;
  const ZipLegacyResult result = zip_legacy_decode(e.method, e.flags, in.data(), in.size(),
                                                   m->data.data(), out_size, whole, &written);
  m->data.resize(written);
  m->damaged = result != ZIP_LEGACY_OK ||
               (whole && crc32_update(0, m->data.data(), m->data.size()) != e.crc);
  return &m->base;
}

ByteSource* zip_open_member(Archive* base, uint64_t index, const char** problem) {
  ZipArchive* archive = reinterpret_cast<ZipArchive*>(base);
  if (index >= archive->directory.entries.size()) return nullptr;
  const ZipEntry& e = archive->directory.entries[index];
  if ((e.flags & 0x0001) != 0 || e.method == 99) {
    *problem = "the member is encrypted";
    return nullptr;
  }
  ByteSource* (*route)(ZipArchive*, const ZipEntry&, const ZipMemberView&) = nullptr;
  const bool libzip_has = libzip->compression_method_supported != nullptr
                              ? libzip->compression_method_supported(e.method, 0) != 0
                              : e.method == 0 || e.method == 8;
  if (libzip_has) {
    route = open_through_libzip;
  } else if (zip_legacy_method(e.method)) {
    route = open_through_legacy_decoder;
  } else if (zip_libarchive_has_method(e.method)) {
    route = zip_libarchive_open;
  }
  if (route == nullptr) {
    const char* missing = zip_libarchive_missing(e.method);
    *problem = missing != nullptr ? missing : method_problem(e.method);
    return nullptr;
  }
  ZipMemberView view;
  switch (zip_member_view(archive->fd, archive->size, e, &view)) {
    case VIEW_OK: break;
    case VIEW_UNREACHABLE: return byte_source_damaged();
  }
  return route(archive, e, view);
}

void zip_release(Archive* base) {
  if (base != nullptr) drop(reinterpret_cast<ZipArchive*>(base));
}

}  // namespace

void zip_archive_hold(ZipArchive* archive) { archive->refs.fetch_add(1); }

void zip_archive_drop(ZipArchive* archive) {
  if (archive->refs.fetch_sub(1) == 1) {
    close(archive->fd);
    delete archive;
  }
}

const ArchiveOps zip_archive_ops = {
    "ZIP",           zip_recognise, zip_open,          zip_list, nullptr,
    zip_open_member, zip_release,   zip_library_error, false,    false};

bool is_zip_signature(const char* bytes, size_t size) {
  if (size < 4 || bytes[0] != 'P' || bytes[1] != 'K') return false;
  return (bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6) ||
         (bytes[2] == 7 && bytes[3] == 8);
}
