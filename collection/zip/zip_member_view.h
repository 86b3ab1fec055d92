#pragma once
// One member of a ZIP archive seen as an archive of its own: a local header
// and a central directory of one entry made here, around the member's data
// read from the file where they lie. The decoding libraries are given this
// instead of the whole archive, so that none parses the whole directory
// again (one copy per thread) or converts every member's time stamp.
#include <cstdint>
#include <string>

#include "collection/zip/zip_directory.h"

struct ZipMemberView {
  int fd;
  std::string head;  // the local header
  uint64_t data_at;  // the member's data in the file
  uint64_t data_size;
  std::string tail;  // the central directory and the end records
  uint64_t size() const { return head.size() + data_size + tail.size(); }
  // Reads from offset pos of the view: the bytes read (0 at its end), -1 on a
  // read error (also when the file has become shorter since it was opened).
  // With data false the member's data read as zero bytes, without reading
  // the file: a library that reads the end of an archive in one block while
  // it opens it never looks at them.
  long read(uint64_t pos, char* out, size_t length, bool data = true) const;
};

enum ViewResult : uint8_t { VIEW_OK, VIEW_UNREACHABLE };

// Makes the view of entry e of the archive in fd; VIEW_UNREACHABLE when no
// local header is where the directory says (nor where the offset as stored
// says), or its data begin past the end of the file. Compressed data claimed
// past the end of the file are left out: a stream that needs them is then
// found damaged.
ViewResult zip_member_view(int fd, uint64_t file_size, const ZipEntry& e, ZipMemberView* view);
