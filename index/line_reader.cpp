#include "index/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "index/fatal.h"

char line_buffer[256];

// Large enough that a typical source file comes in with one read.
static constexpr size_t READ_SIZE = 64 * 1024;

struct TextFile {
  int fd;
  bool at_end;  // end of file, Ctrl-Z or a read error: nothing more comes
  size_t pos;
  size_t end;
  char data[READ_SIZE];
};

// Files are opened one after another (the index, then one source file at a
// time), so one closed TextFile is kept for the next open instead of
// allocating 64 KiB each time.
static TextFile* spare_file = nullptr;

TextFile* text_open(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  TextFile* file = spare_file;
  spare_file = nullptr;
  if (file == nullptr) file = static_cast<TextFile*>(malloc(sizeof(TextFile)));
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  file->fd = fd;
  file->at_end = false;
  file->pos = 0;
  file->end = 0;
  return file;
}

void text_close(TextFile* file) {
  if (file == nullptr) return;
  close(file->fd);
  if (spare_file == nullptr) {
    spare_file = file;
  } else {
    free(file);
  }
}

// Refills the buffer; false when nothing more can be read.
static bool refill(TextFile* file) {
  if (file->at_end) return false;
  for (;;) {
    ssize_t got = read(file->fd, file->data, READ_SIZE);
    if (got > 0) {
      file->pos = 0;
      file->end = static_cast<size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    file->at_end = true;
    return false;
  }
}

int16_t read_line(char* buffer, int16_t capacity, TextFile* stream) {
  if (capacity < 1) return -1;
  size_t room = static_cast<size_t>(capacity) - 1;
  size_t out = 0;
  bool line_feed = false;
  while (room > 0 && !line_feed) {
    if (stream->pos == stream->end && !refill(stream)) break;
    const char* p = stream->data + stream->pos;
    // Look no further than the room left: a long line without a line feed
    // must not be scanned again for every piece of it.
    size_t take = stream->end - stream->pos;
    if (take > room) take = room;
    const char* nl = static_cast<const char*>(memchr(p, '\n', take));
    if (nl != nullptr) take = static_cast<size_t>(nl - p) + 1;
    const char* eof = static_cast<const char*>(memchr(p, 0x1A, take));
    if (eof != nullptr) {
      take = static_cast<size_t>(eof - p);
      nl = nullptr;
    }
    // Copy the piece without its carriage returns. Every byte of it fits,
    // since dropping a CR only leaves more room.
    size_t used = 0;
    while (used < take) {
      const char* cr = static_cast<const char*>(memchr(p + used, '\r', take - used));
      size_t stop = cr != nullptr ? static_cast<size_t>(cr - p) : take;
      memcpy(buffer + out, p + used, stop - used);
      out += stop - used;
      room -= stop - used;
      used = cr != nullptr ? stop + 1 : take;
    }
    stream->pos += take;
    if (eof != nullptr) {
      stream->at_end = true;
      stream->pos = stream->end;
      break;
    }
    line_feed = nl != nullptr;
  }
  buffer[out] = '\0';
  if (line_feed) {
    buffer[--out] = '\0';
  } else if (out == 0 && stream->at_end) {
    return -1;
  }
  return static_cast<int16_t>(out);
}

int16_t read_line_or_exit(char* buffer, int16_t capacity, TextFile* stream) {
  int16_t length = read_line(buffer, capacity, stream);
  if (length < 0) fatal_error("Error: unexpected end of file\n");
  return length;
}
