#pragma once
// Where the bytes of a text come from: a regular file on disk, a member of an
// archive (collection/archive_format.h), or bytes already read into memory. The line reader reads
// through it, and so may a search reading files ahead on other threads: a source is used by one
// thread at a time, but sources of either kind may be opened, read and closed on several threads at
// once.
#include <cstddef>

struct ByteSource;

// Opens a regular file for reading; null if it cannot be opened or is not a
// regular file (never blocks on a FIFO or a device).
ByteSource* byte_source_open_file(const char* path);

// A source over size bytes at data, a block from malloc that the source now
// owns and frees when it is closed (also when this fails: null then).
ByteSource* byte_source_from_memory(char* data, size_t size);

// The bytes of a source already read from its start (size bytes at data, a
// block from malloc, now the new source's) and then what rest gives, so
// that a file read in part by one reader is read on by the next without
// being opened again. Rest null: after the bytes comes end, the result of
// the read that ended them (0, -1 or BYTE_SOURCE_DAMAGED). The new source
// owns both (null when out of memory; both are closed then).
ByteSource* byte_source_after_bytes(char* data, size_t size, ByteSource* rest, long end);

// Files opened and bytes read from them by every thread since the program
// began: a test of how often a search reads its files reads these.
struct ByteSourceCounts {
  unsigned long files_opened;
  unsigned long file_bytes;
};
ByteSourceCounts byte_source_counts();

// Reads up to size bytes: the number read, 0 at the end, -1 on a read error,
// BYTE_SOURCE_DAMAGED when an archive member is found damaged (a CRC
// mismatch, data cut off or out of reach). Nothing more comes after either.
constexpr long BYTE_SOURCE_DAMAGED = -2;
long byte_source_read(ByteSource* source, char* buffer, size_t size);

// A source that has no bytes and is damaged: its first read gives
// BYTE_SOURCE_DAMAGED. Null only when out of memory.
ByteSource* byte_source_damaged();

void byte_source_close(ByteSource* source);
