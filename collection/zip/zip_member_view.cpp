// Making the one-member archive of a ZIP member and reading it.
#include "collection/zip/zip_member_view.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Presents one member as a small ZIP archive that is never written out: a new local header in
// head, the compressed bytes still in the file, and a new directory and end record in tail.
// zip_member_view locates the data and builds both strings; ZipMemberView::read then serves a
// position from whichever part it falls in. The view keeps only the descriptor's number, so the
// file must stay open while the view is read.
void put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
// Low half first, as ZIP fields are little-endian: 0x12345678 goes out as 78 56 34 12.
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}
void put64(std::string& s, uint64_t v) {
  put32(s, uint32_t(v));
  put32(s, uint32_t(v >> 32));
}

bool local_header_at(int fd, uint64_t file_size, uint64_t at, unsigned char h[30]) {
  // The first test keeps the subtraction from wrapping when at lies past the end.
  if (at > file_size || file_size - at < 30) return false;
  size_t have = 0;
  while (have < 30) {
    const ssize_t got = pread(fd, h + have, 30 - have, static_cast<off_t>(at + have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    have += static_cast<size_t>(got);
  }
  return memcmp(h, "PK\x03\x04", 4) == 0;
}

}  // namespace

// Returns the bytes copied, 0 from the end on, and -1 only if the file fails before anything was
// copied; after a partial copy the next call meets the failure. With data false the member's bytes
// come out as zeros and the file is not read.
long ZipMemberView::read(uint64_t pos, char* out, size_t length, bool data) const {
  size_t done = 0;
  while (done < length && pos < size()) {
    const size_t want = length - done;
    size_t n;
    if (pos < head.size()) {
      n = std::min<uint64_t>(want, head.size() - pos);
      memcpy(out + done, head.data() + pos, n);
    } else if (pos < head.size() + data_size) {
      const uint64_t in_data = pos - head.size();
      n = static_cast<size_t>(std::min<uint64_t>(want, data_size - in_data));
      const uint64_t at = data_at + in_data;
      if (!data) {
        memset(out + done, 0, n);
        done += n;
        pos += n;
        continue;
      }
      ssize_t got;
      do {
        got = pread(fd, out + done, n, static_cast<off_t>(at));
      } while (got < 0 && errno == EINTR);
      // Nothing where the file had bytes when it was opened: it was cut.
      if (got <= 0) return done > 0 ? static_cast<long>(done) : -1;
      // pread may give less than asked; the loop goes on from there.
      n = static_cast<size_t>(got);
    } else {
      const uint64_t in_tail = pos - head.size() - data_size;
      n = static_cast<size_t>(std::min<uint64_t>(want, tail.size() - in_tail));
      memcpy(out + done, tail.data() + in_tail, n);
    }
    done += n;
    pos += n;
  }
  return static_cast<long>(done);
}

ViewResult zip_member_view(int fd, uint64_t file_size, const ZipEntry& e, ZipMemberView* view) {
  unsigned char h[30];
  uint64_t at = e.local_offset;
  if (!local_header_at(fd, file_size, at, h)) {
    at = e.stated_offset;
    // The second place is tried only if it differs. A failure here or below leaves *view
    // unchanged.
    if (at == e.local_offset || !local_header_at(fd, file_size, at, h)) return VIEW_UNREACHABLE;
  }
  // The name and extra lengths come from the local header itself, as the directory's may differ:
  // at 1000, with 8 and 28 bytes, the data begins at 1066.
  const uint64_t data_at = at + 30 + (h[26] | h[27] << 8) + (h[28] | h[29] << 8);
  if (data_at > file_size) return VIEW_UNREACHABLE;
  view->fd = fd;
  view->data_at = data_at;
  // What lies past the end of the file is not given: a stream that needs it
  // is then found damaged.
  view->data_size = std::min<uint64_t>(e.compressed_size, file_size - data_at);

  // The options of the method (bits 1 and 2) are kept; encryption, the data
  // descriptor and the UTF-8 flag mean nothing here.
  const uint32_t flags = e.flags & 0x0006;
  // One large size moves both into the 20-byte extra field (4 of header, two 8-byte sizes),
  // uncompressed first.
  const bool zip64 = e.size >= 0xFFFFFFFFu || view->data_size >= 0xFFFFFFFFu;
  const uint32_t version = zip64 ? 45 : 20;
  std::string& l = view->head;
  l.clear();
  l.append("PK\x03\x04", 4);
  put16(l, version);
  put16(l, flags);
  put16(l, e.method);
  put16(l, 0);       // time
  put16(l, 0x0021);  // 1 January 1980
  put32(l, e.crc);
  put32(l, zip64 ? 0xFFFFFFFFu : uint32_t(view->data_size));
  put32(l, zip64 ? 0xFFFFFFFFu : uint32_t(e.size));
  put16(l, 1);
  put16(l, zip64 ? 20 : 0);
  l += 'm';
  if (zip64) {
    put16(l, 0x0001);
    put16(l, 16);
    put64(l, e.size);
    put64(l, view->data_size);
  }
  const uint64_t cd_at = l.size() + view->data_size;
  std::string& c = view->tail;
  c.clear();
  c.append("PK\x01\x02", 4);
  put16(c, version);
  put16(c, version);
  put16(c, flags);
  put16(c, e.method);
  put16(c, 0);
  put16(c, 0x0021);
  put32(c, e.crc);
  put32(c, zip64 ? 0xFFFFFFFFu : uint32_t(view->data_size));
  put32(c, zip64 ? 0xFFFFFFFFu : uint32_t(e.size));
  put16(c, 1);
  put16(c, zip64 ? 20 : 0);
  put16(c, 0);  // comment
  put16(c, 0);  // disk
  put16(c, 0);  // internal attributes
  put32(c, 0);  // external attributes
  put32(c, 0);  // the local header's offset
  c += 'm';
  if (zip64) {
    put16(c, 0x0001);
    put16(c, 16);
    put64(c, e.size);
    put64(c, view->data_size);
  }
  // Taken before the end records join the same string, which must not count as directory.
  const uint64_t cd_size = c.size();
  // Separate from zip64: 0xFFFFFFF0 data bytes fit 32 bits, but with the 31-byte head the
  // directory starts at 0x10000000F.
  const bool zip64_end = cd_at >= 0xFFFFFFFFu;
  if (zip64_end) {
    const uint64_t record_at = cd_at + cd_size;
    c.append("PK\x06\x06", 4);
    // The record's size without its first 12 bytes: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put64(c, 44);
    put16(c, 45);
    put16(c, 45);
    put32(c, 0);
    put32(c, 0);
    put64(c, 1);
    put64(c, 1);
    put64(c, cd_size);
    put64(c, cd_at);
    c.append("PK\x06\x07", 4);
    put32(c, 0);
    put64(c, record_at);
    put32(c, 1);
  }
  c.append("PK\x05\x06", 4);
  put16(c, 0);
  put16(c, 0);
  put16(c, 1);
  put16(c, 1);
  put32(c, uint32_t(cd_size));
  put32(c, zip64_end ? 0xFFFFFFFFu : uint32_t(cd_at));
  put16(c, 0);
  return VIEW_OK;
}
