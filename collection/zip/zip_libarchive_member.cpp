// A ZIP member decoded by libarchive: its ZIP reader that needs no central
// directory is given the member's view, one block at a time.
#include "collection/zip/zip_libarchive_member.h"

#include <new>

#include "collection/byte_source.h"
#include "collection/byte_source_ops.h"
#include "collection/libarchive/libarchive_library.h"
#include "collection/zip/zip_archive.h"

namespace {

// libarchive's calls; members are opened on any thread, and the library is
// loaded once however many ask at the same time.
const LibarchiveLibrary* la() { return libarchive_library(); }

struct LibarchiveMember {
  ByteSource base;
  ZipArchive* archive;
  ZipMemberView view;
  uint64_t pos = 0;  // in the view
  struct archive* a = nullptr;
  uint64_t delivered = 0;
  uint64_t expected = 0;
  bool damaged = false;
  char block[64 * 1024];
};

la_ssize_t view_read(struct archive*, void* user, const void** buffer) {
  LibarchiveMember* m = static_cast<LibarchiveMember*>(user);
  const long got = m->view.read(m->pos, m->block, sizeof m->block);
  if (got < 0) return -1;
  m->pos += static_cast<uint64_t>(got);
  *buffer = m->block;
  return got;
}

long member_read(ByteSource* source, char* buffer, size_t size) {
  LibarchiveMember* m = reinterpret_cast<LibarchiveMember*>(source);
  if (m->damaged) return BYTE_SOURCE_DAMAGED;
  const uint64_t left = MEMBER_READ_LIMIT - m->delivered;
  if (left == 0 || size == 0) return 0;
  const la_ssize_t got = la()->read_data(m->a, buffer, size < left ? size : left);
  if (got < 0 || (got == 0 && m->delivered != m->expected)) {
    m->damaged = true;
    return BYTE_SOURCE_DAMAGED;
  }
  m->delivered += static_cast<uint64_t>(got);
  return static_cast<long>(got);
}

void member_close(ByteSource* source) {
  LibarchiveMember* m = reinterpret_cast<LibarchiveMember*>(source);
  if (m->a != nullptr) la()->read_free(m->a);
  zip_archive_drop(m->archive);
  delete m;
}

const ByteSourceOps member_ops = {member_read, member_close};

}  // namespace

namespace {

// The methods of libarchive's ZIP reader beyond Deflate and bzip2, which
// libzip has.
bool libarchive_method(uint16_t method) {
  return method == 14 || method == 93 || method == 95 || method == 98;
}

}  // namespace

bool zip_libarchive_has_method(uint16_t method) {
  return libarchive_method(method) && la() != nullptr;
}

const char* zip_libarchive_missing(uint16_t method) {
  if (!libarchive_method(method) || la() != nullptr) return nullptr;
  return libarchive_library_error();
}

ByteSource* zip_libarchive_open(ZipArchive* archive, const ZipEntry& e, const ZipMemberView& view) {
  LibarchiveMember* m = new (std::nothrow) LibarchiveMember;
  if (m == nullptr) return nullptr;
  m->base.ops = &member_ops;
  m->archive = archive;
  zip_archive_hold(archive);
  m->view = view;
  m->expected = e.size;
  m->a = la()->read_new();
  struct archive_entry* entry = nullptr;
  if (m->a == nullptr || la()->read_support_format_zip_streamable(m->a) != ARCHIVE_OK ||
      la()->read_open(m->a, m, nullptr, view_read, nullptr) != ARCHIVE_OK ||
      la()->read_next_header(m->a, &entry) != ARCHIVE_OK) {
    m->damaged = true;
  }
  return &m->base;
}
