// Byte sources over regular files and over bytes in memory.
#include "index/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

struct ByteSource {
  int fd;      // -1: the bytes are in memory
  char* data;  // owned, for a source in memory
  size_t size;
  size_t pos;
};

ByteSource* byte_source_open_file(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  ByteSource* source = new (std::nothrow) ByteSource{fd, nullptr, 0, 0};
  if (source == nullptr) close(fd);
  return source;
}

ByteSource* byte_source_from_memory(char* data, size_t size) {
  ByteSource* source = new (std::nothrow) ByteSource{-1, data, size, 0};
  if (source == nullptr) free(data);
  return source;
}

long byte_source_read(ByteSource* source, char* buffer, size_t size) {
  if (source->fd < 0) {
    const size_t n = size < source->size - source->pos ? size : source->size - source->pos;
    if (n > 0) memcpy(buffer, source->data + source->pos, n);
    source->pos += n;
    return static_cast<long>(n);
  }
  for (;;) {
    ssize_t got = read(source->fd, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

void byte_source_close(ByteSource* source) {
  if (source == nullptr) return;
  if (source->fd >= 0) close(source->fd);
  free(source->data);
  delete source;
}
