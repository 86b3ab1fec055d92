// Byte sources over regular files.
#include "index/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

struct ByteSource {
  int fd;
};

ByteSource* byte_source_open_file(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  ByteSource* source = new (std::nothrow) ByteSource{fd};
  if (source == nullptr) close(fd);
  return source;
}

long byte_source_read(ByteSource* source, char* buffer, size_t size) {
  for (;;) {
    ssize_t got = read(source->fd, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

void byte_source_close(ByteSource* source) {
  if (source == nullptr) return;
  close(source->fd);
  delete source;
}
