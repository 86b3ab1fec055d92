#pragma once
// A collection read from an archive (any format of
// collection/archive_format.h): which member is the index, and which members
// are the source files it names.
#include <string>
#include <vector>

struct ByteSource;

// If path is an archive (told by its content), or a path that cannot be
// opened but whose leading part up to a '/' is one (runs of '/' after it
// count as one), makes that archive
// the collection and opens its index member: the one named after the
// archive's part, else the member whose last name component is KORVELTA.NDX
// in any case (the shortest name, then the first in byte order), else the
// only member whose name ends in .NDX in any case. Returns null if that
// cannot be read; *is_archive tells whether path named an archive at all
// (false: the collection is no archive, and nothing was opened).
// why, when given, says why null came back; index_member gets the archive's
// path and the index member's name, as ARCHIVE/MEMBER.
ByteSource* archive_open_index(const char* path, bool* is_archive, std::string* why = nullptr,
                               std::string* index_member = nullptr);
// Why the last archive_open_index could not read its archive when that is no
// fault of the archive (the library that reads it cannot be loaded); else null.
const char* archive_open_error();
// True when the last archive_open_index read the archive's list of members
// and found no index member among them.
bool archive_without_index();

// True while the collection is an archive.
bool archive_collection_open();
// Closes the collection's archive (once no member is open any more); the
// collection is then no archive.
void archive_close_collection();

// Opens a source file of a plain name among the members in the index
// member's folder: the name as given, else the one that matches it without
// regard to case (the first in byte order). Directories, links and other
// kinds of member are never opened, nor names longer than the 12 characters
// a name from the index can have. Safe on several threads at once.
// hit, when given, tells what the name met: the member's name as stored,
// whether it matched only without regard to case, and whether it is a file.
struct ArchiveHit {
  bool named = false;  // a member of the name, in some case, is there
  // Matched only without regard to case, in a format that keeps its names'
  // case (in one whose names were folded on the way in, as LZH's, the case
  // tells nothing and this stays false).
  bool folded = false;
  bool is_file = false;
  std::string entry;
};
ByteSource* archive_open_source(const char* name, ArchiveHit* hit = nullptr);

// The names (last components) of the file members in the index member's
// folder, the index member left out, in the archive's order.
std::vector<std::string> archive_folder_files();

// Why the last attempt to open name failed, when it was looked for in an
// archive: name is an index argument as given to archive_open_index, or a
// source file's name as given to archive_open_source. Static text (such as
// "compressed with Implode (method 6), which is not read" or "ARJ archives
// are not read"), or null if the last attempt succeeded or none was made
// since the collection was opened. For telling the user why a file shows
// the not-found marker. Safe on several threads at once.
const char* archive_member_problem(const char* name);

// An archive without an index member as the collection (a tree of files,
// collection/tree_collection.h): opens the archive at path and gives its
// file members, names as the format lists them with runs of '/' as one and
// no leading "./". False if path is no archive (*is_archive false) or it
// cannot be read (why says why).
struct ArchiveTreeMember {
  std::string name;
  uint64_t index;
};
// *names_utf8: the names are UTF-8 to map to code page 437 (ArchiveOps).
bool archive_open_tree(const char* path, bool* is_archive, std::vector<ArchiveTreeMember>* files,
                       bool* names_utf8, std::string* why);
// Opens member index of the collection's archive; null, with *problem
// (static text) when known, if it cannot be read. Safe on several threads.
ByteSource* archive_open_member_at(uint64_t index, const char** problem);
