#pragma once
// Where the index and the source files named by it are found. In a
// directory: for an index file named by its path, the current directory
// first, then the index file's own directory; for a collection named as its
// directory, that directory alone; in each, the name as given and then the one entry whose name
// matches without regard to case. In an archive: the members in the index
// member's folder, looked up the same way (collection/archive_lookup.h).
#include <cstdint>
#include <string>
#include <vector>

struct ByteSource;

// Opens the index file as named on the command line and makes its directory
// or its archive the collection; null if it cannot be read. A directory
// stands for its index: the entry KORVELTA.NDX in any case (the first in
// byte order), else the only regular file whose name ends in .NDX in any
// case, as in an archive.
ByteSource* open_index_bytes(const char* index_name);
// Why the last open_index_bytes gave null, as one line of text that names
// the file (the system's error, the archive library's, no index in a
// directory).
const std::string& index_open_failure();
// True when the last open_index_bytes gave null because the directory or
// the archive it names holds no index: a tree to make an outline of.
bool index_open_found_none();
// The index file the last open_index_bytes opened: the name as given, the
// file chosen in a directory, or ARCHIVE/MEMBER.
const std::string& index_display_name();

// Makes the collection a directory: remembers the directory part of the index
// file's name (none: only the current directory is searched).
void set_collection_dir(const char* index_name);

// Opens a source file's bytes by its name from the index; null if it is not
// found, is not a regular file, or is not a plain name (contains '/', or is
// "." or ".."). A name with '\' between folders (SRC\KBD.ASM) is a path
// below the collection's folder, found one component at a time as a plain
// name is, never outside it (no "." or "..", no link that leads out). In a
// tree without an index (collection/tree_collection.h), the outline's names
// and the tree's paths. Safe to call from several threads at once
// (open_index_bytes and set_collection_dir are not).
ByteSource* open_source_bytes(const char* name);

// How the look-up of a name ended.
enum SourceMiss : uint8_t {
  SOURCE_FOUND,
  SOURCE_MISSING,      // no entry of the name in any case
  SOURCE_NOT_REGULAR,  // the entry is a directory, a device, a link in an archive...
  SOURCE_NOT_PLAIN,    // a name with '/', or "." or "..", or a bad DOS path: never looked up
  SOURCE_OUTSIDE,      // a DOS path that leads out of the collection by a link
  SOURCE_UNREADABLE,   // a regular file that cannot be opened (error: errno)
};
struct SourceFound {
  SourceMiss miss = SOURCE_MISSING;
  bool folded = false;  // found only without regard to case
  std::string entry;    // the entry's (member's) name as stored
  std::string path;     // a file on disk: the path opened; empty for a member
  int error = 0;
  const char* problem = nullptr;  // an archive member that cannot be read: why (static text)
};
// open_source_bytes, telling how the name was found or why it was not.
ByteSource* open_source_found(const char* name, SourceFound* found);

// The names of the regular files in the collection's folder (the index
// file's directory, or the index member's folder of the archive), the
// index itself left out, in byte order.
std::vector<std::string> collection_folder_files();
