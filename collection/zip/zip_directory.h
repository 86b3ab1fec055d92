#pragma once
// A ZIP archive's central directory read into one compact table, shared by
// every thread that opens a member: found by the end record (so that bytes
// before the archive, a self-extractor's stub, are allowed), with offsets
// stored either from the start of the file or from the start of the
// archive, and member names mapped to what the index would write (code page
// 437, '/' between folders).
#include <cstdint>
#include <string>
#include <vector>

#include "collection/archive_format.h"

struct ZipEntry {
  uint64_t local_offset;   // of the local header in the file
  uint64_t stated_offset;  // as stored (the local header may be found there instead)
  uint64_t compressed_size;
  uint64_t size;
  uint32_t crc;
  uint32_t name_at;  // in ZipDirectory::names
  uint16_t name_length;
  uint16_t method;
  uint16_t flags;  // the general purpose bits
  MemberKind kind;
};

struct ZipDirectory {
  std::vector<ZipEntry> entries;
  std::string names;
};

// True if the file's last bytes hold an end record that leads to a central
// directory (the test of a ZIP archive that does not begin with a signature).
bool zip_end_found(int fd, uint64_t size);

// Reads the central directory; false if there is none or it is damaged
// beyond reading.
bool zip_read_directory(int fd, uint64_t size, ZipDirectory* directory);

// Maps a name as stored to the name the look-up compares: the Unicode path
// (Info-ZIP's extra field, when its check matches the stored name) or a name
// flagged as UTF-8 in code page 437 where it has every character; a NUL byte
// as a blank; in an archive made on DOS (made_by_system 0) a backslash
// between folders as '/'.
std::string zip_member_name(const char* stored, size_t length, bool utf8_flag,
                            const char* unicode_path, size_t unicode_length, int made_by_system);
