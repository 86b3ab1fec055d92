// The archive formats a collection can come in, in the order their tests
// are tried: formats told by a signature at the start first, then those
// found further in (a ZIP archive's end record behind a stub).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "collection/archive_format.h"
#include "collection/libarchive/libarchive_archive.h"
#include "collection/lzh/lzh_archive.h"
#include "collection/unread_archives.h"
#include "collection/zip/zip_archive.h"

namespace {

const ArchiveOps* const formats[] = {
    &zip_archive_ops, &lzh_archive_ops, &libarchive_archive_ops,
    &arj_archive_ops, &arc_archive_ops, &zoo_archive_ops,
};

}  // namespace

const ArchiveOps* archive_format_of(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  const ArchiveOps* found = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    static thread_local unsigned char head[ARCHIVE_HEAD_BYTES];
    size_t have = 0;
    while (have < sizeof head) {
      const ssize_t got = pread(fd, head + have, sizeof head - have, static_cast<off_t>(have));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      have += static_cast<size_t>(got);
    }
    const FileHead file{fd, static_cast<uint64_t>(st.st_size), head, have};
    int best = 0;
    for (const ArchiveOps* format : formats) {
      const int how = format->recognise(file);
      if (how > best) {
        best = how;
        found = format;
      }
      if (best == RECOGNISED_AT_START) break;
    }
  }
  close(fd);
  return found;
}
