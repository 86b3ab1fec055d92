#pragma once
// A collection without an index: the files of a directory tree or of an
// archive, listed once, from which an outline is made (index/outline_*).
// Each file gets a name from the outline (at most 12 characters, unique);
// a name from the outline, or a file's path in the tree, opens it. The
// look-up knows nothing but the list: no path is built from a name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ByteSource;

struct TreeFile {
  std::string path;   // in the tree as stored, '/' between folders
  std::string shown;  // the path in code page 437 (UTF-8 names mapped where they can be)
  size_t outline_at;  // where the path below the outline's top begins in shown
  bool cp437;         // shown is code page 437 (false: UTF-8 with a character it has not)
  uint64_t member;    // an archive's member number
};

// After open_index_bytes found no index in a directory or an archive, makes
// that tree the collection; false (with why) if name is neither or cannot
// be listed. A tree whose top holds one folder and nothing else is taken
// from inside that folder (again and again): the outline's top.
bool open_tree_collection(const char* name, std::string* why);
// True while the collection is such a tree.
bool tree_collection_open();
void close_tree_collection();

// The collection's name (the directory's or the archive's last name
// component, code page 437), the outline's top as a path of the tree with
// its '/' ("" for the top itself), and its files in no particular order.
const std::string& tree_name();
const std::string& tree_top();
const std::vector<TreeFile>& tree_files();
// Files the walk passed over: links out of the tree, folders met again,
// and whether it stopped at its cap.
struct TreeSkips {
  size_t links_out = 0;
  size_t loops = 0;
  bool cut = false;
};
const TreeSkips& tree_skips();

// The outline's name of file i (set once, before any look-up).
void tree_set_name(size_t i, const std::string& name);
// The file whose outline name is name (exactly, else without regard to
// case), else whose path (below the outline's top, or in the tree, with '/'
// or '\' between folders) is name; null if none.
const TreeFile* tree_file_named(const char* name);
// The size of file i when it is on disk (an archive's member tells it only
// by being read: false).
bool tree_file_size(size_t i, uint64_t* size);
// Opens file i's bytes; null (with problem, static text, when known) if it
// cannot be read. Safe on several threads at once.
ByteSource* tree_open_file(size_t i, const char** problem = nullptr);

// open_source_found for a tree: the file a name reaches, told as a look-up
// in a directory or an archive tells it.
struct SourceFound;
ByteSource* tree_open_found(const char* name, SourceFound* found);
