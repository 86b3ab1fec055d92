#pragma once
// The outline of a collection without an index, written as an index text
// (header lines, notes, sections, groups, file lines) from the files of the
// open tree (collection/tree_collection.h), so that the index loader reads
// it like any other: a section per folder at the top, the top's own files
// first in a section named after the collection, a group per folder below
// (its path), files as a DOS listing sorts them with the binaries in a group
// of their own, each described by its first comment line or its size.
#include <cstddef>
#include <string>
#include <vector>

struct ByteSource;

// The loader's limits, which the outline keeps: a larger tree gets its first
// part and a last group that says how many files were left out.
constexpr size_t OUTLINE_SECTIONS = 64;
constexpr size_t OUTLINE_GROUPS = 256;
constexpr size_t OUTLINE_FILE_LINES = 2048;

enum OutlineUse {
  OUTLINE_IN_MEMORY,   // every file gets a line; a path that is no name of 12 characters
                       // gets one made up (the look-up of the tree finds it)
  OUTLINE_INDEX_FILE,  // for an index file kept beside the tree: such a path gets a
                       // comment line instead
};

struct OutlineReport {
  std::vector<size_t> left_out;  // files of tree_files() beyond the limits
  size_t unfit = 0;              // OUTLINE_INDEX_FILE: paths given a comment line
  size_t lines = 0;              // file lines written
};

// The index text of the open tree (lines ended by LF alone). The names of
// the files that get lines are given to the tree's look-up (tree_set_name).
std::string outline_index_text(OutlineUse use, OutlineReport* report);

// For the loader: when the collection named has no index (a directory or an
// archive), makes it a tree, writes its outline and returns the text's
// bytes; null if it is no such tree. The report of the last one made:
ByteSource* open_outline_bytes(const char* name);
const OutlineReport& outline_report();
// True when the collection loaded last is an outline made from its tree.
bool outline_loaded();
void forget_outline();
