// Lines of a text with DOS rules, read through a byte source and a large buffer.
#include "index/line_reader.h"

#include <cstdlib>
#include <cstring>

#include "collection/byte_source.h"
#include "index/fatal.h"
#include "index/reading_rules.h"

char line_buffer[256];

// Large enough that a typical source file comes in with one read.
static constexpr size_t READ_SIZE = 64 * 1024;

struct TextFile {
  ByteSource* source;
  bool at_end;   // end of file, Ctrl-Z or a read error: nothing more comes
  bool damaged;  // the source said it is damaged
  size_t pos;
  size_t end;
  // Offsets of the next CR at or after pos and of the first Ctrl-Z in the
  // buffer, end if none: a line before both is copied with one memchr.
  size_t next_cr;
  size_t ctrl_z;
  char data[READ_SIZE];
};

// Files are opened one after another (the index, then one source file at a
// time), so one closed TextFile is kept for the next open instead of
// allocating 64 KiB each time.
static TextFile* spare_file = nullptr;

TextFile* text_open(const char* path) { return text_open_source(byte_source_open_file(path)); }

TextFile* text_open_source(ByteSource* source) {
  if (source == nullptr) return nullptr;
  TextFile* file = spare_file;
  spare_file = nullptr;
  if (file == nullptr) file = static_cast<TextFile*>(malloc(sizeof(TextFile)));
  if (file == nullptr) {
    byte_source_close(source);
    return nullptr;
  }
  file->source = source;
  file->at_end = false;
  file->damaged = false;
  file->pos = 0;
  file->end = 0;
  file->next_cr = 0;
  file->ctrl_z = 0;
  return file;
}

void text_close(TextFile* file) {
  if (file == nullptr) return;
  byte_source_close(file->source);
  if (spare_file == nullptr) {
    spare_file = file;
  } else {
    free(file);
  }
}

bool text_damaged(const TextFile* file) { return file->damaged; }

// Offset of the first c at or after from in the buffer, or its end.
static size_t find(const TextFile* file, char c, size_t from) {
  const void* hit = memchr(file->data + from, c, file->end - from);
  return hit != nullptr ? static_cast<size_t>(static_cast<const char*>(hit) - file->data)
                        : file->end;
}

// Refills the buffer; false when nothing more can be read.
static bool refill(TextFile* file) {
  if (file->at_end) return false;
  long got = byte_source_read(file->source, file->data, READ_SIZE);
  if (got <= 0) {
    file->at_end = true;
    file->damaged = got == BYTE_SOURCE_DAMAGED;
    return false;
  }
  file->pos = 0;
  file->end = static_cast<size_t>(got);
  file->next_cr = find(file, '\r', 0);
  file->ctrl_z = find(file, 0x1A, 0);
  return true;
}

namespace {

// The bytes of a line as they lie in the buffer from pos: up to and
// including its line feed, but no further than most bytes, the next CR or
// the Ctrl-Z. Taken: pos is moved past them.
struct Run {
  const char* bytes;
  size_t n;
  bool line_feed;
};
Run next_run(TextFile* stream, size_t most) {
  size_t stop = stream->end;
  if (most < stop - stream->pos) stop = stream->pos + most;
  if (stop > stream->next_cr) stop = stream->next_cr;
  if (stop > stream->ctrl_z) stop = stream->ctrl_z;
  const char* p = stream->data + stream->pos;
  size_t n = stop - stream->pos;
  const char* nl = static_cast<const char*>(memchr(p, '\n', n));
  if (nl != nullptr) n = static_cast<size_t>(nl - p) + 1;
  stream->pos += n;
  return {p, n, nl != nullptr};
}

// What stopped a run short of a line feed: a Ctrl-Z ends the file (true), a
// CR is dropped.
bool pass_run_end(TextFile* stream) {
  if (stream->pos == stream->ctrl_z && stream->pos < stream->end) {
    stream->at_end = true;
    stream->pos = stream->end;
    return true;
  }
  if (stream->pos == stream->next_cr && stream->pos < stream->end) {
    ++stream->pos;
    stream->next_cr = find(stream, '\r', stream->pos);
  }
  return false;
}

}  // namespace

int16_t read_line(char* buffer, int16_t capacity, TextFile* stream) {
  if (capacity < 1) return -1;
  size_t room = static_cast<size_t>(capacity) - 1;
  size_t out = 0;
  bool line_feed = false;
  while (room > 0) {
    if (stream->pos == stream->end && !refill(stream)) break;
    const Run run = next_run(stream, room);
    memcpy(buffer + out, run.bytes, run.n);
    out += run.n;
    room -= run.n;
    if (run.line_feed) {
      line_feed = true;
      break;
    }
    if (pass_run_end(stream)) break;
  }
  buffer[out] = '\0';
  if (line_feed) {
    buffer[--out] = '\0';
  } else if (out == 0 && stream->at_end) {
    return -1;
  }
  return static_cast<int16_t>(out);
}

int16_t read_line_view(char* buffer, int16_t capacity, TextFile* stream, const char** text) {
  // The common case: the whole line, with its line feed, is in the stream's
  // buffer before any CR or Ctrl-Z and within the capacity.
  if (capacity > 1 && stream->pos < stream->end) {
    const Run run = next_run(stream, static_cast<size_t>(capacity) - 1);
    if (run.line_feed) {
      *text = run.bytes;
      return static_cast<int16_t>(run.n - 1);
    }
    stream->pos -= run.n;  // not the common case: read it below
    // A line that ends in CR LF, as in files made for DOS: the CR is the
    // only one to drop, so the line still lies whole in the buffer.
    const size_t cr = stream->next_cr;
    if (cr < stream->ctrl_z && cr + 1 < stream->end && stream->data[cr + 1] == '\n' &&
        cr - stream->pos <= static_cast<size_t>(capacity) - 2) {
      *text = run.bytes;
      const size_t n = cr - stream->pos;
      stream->pos = cr + 2;
      stream->next_cr = find(stream, '\r', stream->pos);
      return static_cast<int16_t>(n);
    }
  }
  *text = buffer;
  return read_line(buffer, capacity, stream);
}

int16_t read_line_or_exit(char* buffer, int16_t capacity, TextFile* stream) {
  int16_t length = read_line(buffer, capacity, stream);
  if (length < 0) fatal_error("Error: unexpected end of file\n");
  return length;
}

// Where a whole line goes when it is not in the stream's buffer in one run.
static char* spill = nullptr;
static size_t spill_size = 0;
// A spill buffer up to this size is kept for the next long line.
static constexpr size_t SPILL_KEPT = 1024 * 1024;

static bool spill_room(size_t need) {
  if (need <= spill_size) return true;
  size_t size = spill_size < 4096 ? 4096 : spill_size;
  while (size < need) {
    if (size > SIZE_MAX / 2) return false;
    size *= 2;
  }
  char* bigger = static_cast<char*>(realloc(spill, size));
  if (bigger == nullptr) return false;
  spill = bigger;
  spill_size = size;
  return true;
}

void release_line_spill() {
  if (spill_size <= SPILL_KEPT) return;
  free(spill);
  spill = nullptr;
  spill_size = 0;
}

int64_t read_whole_line(TextFile* stream, const char** text) {
  // The common case: the line and its line feed lie in the buffer before any
  // CR or Ctrl-Z, or it ends in the CR LF of a file made for DOS.
  if (stream->pos < stream->end) {
    const Run run = next_run(stream, SIZE_MAX);
    if (run.line_feed) {
      *text = run.bytes;
      return static_cast<int64_t>(run.n - 1);
    }
    stream->pos -= run.n;
    const size_t cr = stream->next_cr;
    if (cr < stream->ctrl_z && cr + 1 < stream->end && stream->data[cr + 1] == '\n') {
      *text = run.bytes;
      const size_t n = cr - stream->pos;
      stream->pos = cr + 2;
      stream->next_cr = find(stream, '\r', stream->pos);
      return static_cast<int64_t>(n);
    }
  }
  // The rest goes through the spill buffer, run by run, with the rules of
  // read_line and no limit on the length.
  size_t out = 0;
  bool line_feed = false;
  for (;;) {
    if (stream->pos == stream->end && !refill(stream)) break;
    const Run run = next_run(stream, SIZE_MAX);
    if (!spill_room(out + run.n)) {
      stream->pos -= run.n;  // not taken: the line is cut where memory ran out
      return -2;
    }
    memcpy(spill + out, run.bytes, run.n);
    out += run.n;
    if (run.line_feed) {
      line_feed = true;
      break;
    }
    if (pass_run_end(stream)) break;
  }
  *text = spill;
  if (line_feed) return static_cast<int64_t>(out - 1);
  if (out == 0 && stream->at_end) return -1;
  return static_cast<int64_t>(out);
}

int64_t read_source_line(TextFile* stream, const char** text) {
  if (whole_files) return read_whole_line(stream, text);
  return read_line_view(line_buffer, sizeof line_buffer, stream, text);
}
