// Byte sources over regular files and over bytes in memory, and the calls
// every kind of source shares.
#include "collection/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "collection/byte_source_ops.h"

namespace {

std::atomic<unsigned long> files_opened{0};
std::atomic<unsigned long> file_bytes{0};

struct FileSource {
  ByteSource base;
  int fd;
};

long file_read(ByteSource* source, char* buffer, size_t size) {
  const int fd = reinterpret_cast<FileSource*>(source)->fd;
  for (;;) {
    ssize_t got = read(fd, buffer, size);
    if (got > 0) file_bytes.fetch_add(static_cast<unsigned long>(got), std::memory_order_relaxed);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

void file_close(ByteSource* source) {
  FileSource* file = reinterpret_cast<FileSource*>(source);
  close(file->fd);
  delete file;
}

const ByteSourceOps file_ops = {file_read, file_close};

// Bytes in memory, then the rest of the source they were read from, or
// the way that source ended.
struct MemorySource {
  ByteSource base;
  char* data;  // owned
  size_t size;
  size_t pos;
  ByteSource* rest;  // owned; null: end follows the bytes
  long end;
};

long memory_read(ByteSource* source, char* buffer, size_t size) {
  MemorySource* memory = reinterpret_cast<MemorySource*>(source);
  const size_t left = memory->size - memory->pos;
  if (left == 0)
    return memory->rest != nullptr ? byte_source_read(memory->rest, buffer, size) : memory->end;
  const size_t n = size < left ? size : left;
  memcpy(buffer, memory->data + memory->pos, n);
  memory->pos += n;
  return static_cast<long>(n);
}

void memory_close(ByteSource* source) {
  MemorySource* memory = reinterpret_cast<MemorySource*>(source);
  free(memory->data);
  byte_source_close(memory->rest);
  delete memory;
}

const ByteSourceOps memory_ops = {memory_read, memory_close};

long damaged_read(ByteSource*, char*, size_t) { return BYTE_SOURCE_DAMAGED; }
void damaged_close(ByteSource* source) { delete source; }
const ByteSourceOps damaged_ops = {damaged_read, damaged_close};

}  // namespace

ByteSource* byte_source_damaged() { return new (std::nothrow) ByteSource{&damaged_ops}; }

ByteSource* byte_source_open_file(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  FileSource* source = new (std::nothrow) FileSource{{&file_ops}, fd};
  if (source == nullptr) {
    close(fd);
    return nullptr;
  }
  files_opened.fetch_add(1, std::memory_order_relaxed);
  return &source->base;
}

ByteSource* byte_source_from_memory(char* data, size_t size) {
  return byte_source_after_bytes(data, size, nullptr, 0);
}

ByteSource* byte_source_after_bytes(char* data, size_t size, ByteSource* rest, long end) {
  MemorySource* source = new (std::nothrow) MemorySource{{&memory_ops}, data, size, 0, rest, end};
  if (source == nullptr) {
    free(data);
    byte_source_close(rest);
    return nullptr;
  }
  return &source->base;
}

ByteSourceCounts byte_source_counts() {
  return {files_opened.load(std::memory_order_relaxed), file_bytes.load(std::memory_order_relaxed)};
}

long byte_source_read(ByteSource* source, char* buffer, size_t size) {
  return source->ops->read(source, buffer, size);
}

void byte_source_close(ByteSource* source) {
  if (source != nullptr) source->ops->close(source);
}
