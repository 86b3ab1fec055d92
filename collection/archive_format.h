#pragma once
// What every archive format of a collection supplies, and what all formats
// share: the kinds of member, the cap on the bytes read from one member,
// and the table of operations the look-up calls. A format is one file beside
// zip_archive.cpp that defines an ArchiveOps and is named in the table of
// archive_formats.cpp.
#include <cstddef>
#include <cstdint>

struct ByteSource;

enum MemberKind : uint8_t { MEMBER_FILE, MEMBER_DIRECTORY, MEMBER_LINK, MEMBER_OTHER };

// A member ends after this many bytes. The viewer keeps at most 4095 lines
// of 255 characters, about 1 MiB with their line ends, so only bytes that
// make no text (carriage returns) can reach it; without it a small archive
// of carriage returns would keep the reader busy for minutes.
constexpr uint64_t MEMBER_READ_LIMIT = uint64_t(8) << 20;

// The index names a file with at most this many characters (its name
// field): a member whose last name component is longer is never looked up.
constexpr size_t LOOKUP_NAME_LIMIT = 12;

// The index member given to prepare for a collection without an index.
constexpr uint64_t ARCHIVE_NO_INDEX = UINT64_MAX;

// An open archive; each format's record begins with one.
struct ArchiveOps;
struct Archive {
  const ArchiveOps* ops;
};

// Called for each member in the archive's order: its name with '/' between
// folders (as the format maps it; no NUL byte in it), the name's length,
// the member's number and its kind.
using MemberVisit = void (*)(void* context, const char* name, size_t length, uint64_t index,
                             MemberKind kind);

// The first bytes of a file, for telling its format.
struct FileHead {
  int fd;         // open for reading (pread only)
  uint64_t size;  // the file's size
  const unsigned char* bytes;
  size_t length;  // bytes[0, length): the file's first bytes (at most ARCHIVE_HEAD_BYTES)
};
constexpr size_t ARCHIVE_HEAD_BYTES = 40 * 1024;
constexpr int RECOGNISED_INSIDE = 1;
constexpr int RECOGNISED_AT_START = 2;

struct ArchiveOps {
  const char* name;  // the format, as a reason names it ("ZIP", "LZH")
  // Whether the file is of this format: RECOGNISED_AT_START by a signature
  // at its start, RECOGNISED_INSIDE by one further in (behind a
  // self-extractor's stub); a format of the first kind wins.
  int (*recognise)(const FileHead& head);
  // Opens the archive in the regular file at path; null if it cannot be
  // read, with *problem (static text) saying why where it is known. The
  // caller holds one reference.
  Archive* (*open)(const char* path, const char** problem);
  // Visits every member; false if the list could not be read.
  bool (*list)(Archive* archive, MemberVisit visit, void* context);
  // Optional (null: every member can be opened at any time): told the folder
  // (a prefix of names, "" for the top) whose members will be opened, and
  // the index member, before any is; a format that can only read in order
  // unpacks them here (the files directly in the folder whose names are at
  // most LOOKUP_NAME_LIMIT long, also below subfolders, and the index).
  // With index_member ARCHIVE_NO_INDEX the collection is the archive's tree
  // of files: every file below the folder. False, with *problem, if they
  // cannot be had.
  bool (*prepare)(Archive* archive, const char* folder, size_t length, uint64_t index_member,
                  const char** problem);
  // Opens member index for reading, decoded and checked: null if it cannot
  // be read at all, with *problem saying why (an unknown method,
  // encryption). Damage found while reading (a CRC mismatch, data cut off or
  // out of reach) is a read of BYTE_SOURCE_DAMAGED. A member ends after
  // MEMBER_READ_LIMIT bytes. Safe on several threads at once.
  ByteSource* (*open_member)(Archive* archive, uint64_t index, const char** problem);
  // Drops a reference; the archive is closed once the last member source
  // opened from it is closed too.
  void (*release)(Archive* archive);
  // Optional: after an open that failed, why the format's library cannot be
  // loaded (a sentence naming it, with the loader's message); null if it
  // was loaded.
  const char* (*library_error)();
  // The format's names lost their case on the way in (DOS tools stored
  // capitals, later ones and the libraries give lower case), so that a name
  // found only without regard to case tells nothing.
  bool names_folded;
  // The names list gives are as the archive stores them, UTF-8 as a rule
  // (tar, 7z): the look-up maps them to code page 437 to compare them with
  // the index's. False where the format maps them itself (ZIP) or stores
  // DOS names (LZH).
  bool names_utf8;
};

// The format of the regular file at path, or null if it is none that is
// known (recognised formats that are not read have operations whose open
// gives the reason).
const ArchiveOps* archive_format_of(const char* path);
