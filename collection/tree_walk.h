#pragma once
// The regular files below a directory, for a collection without an index:
// hidden folders and files (names beginning with '.', which is where .git
// and .svn live) are passed over, a symbolic link is followed only to a
// file inside the tree, never to a folder (one inside is walked by its own
// path), so a loop of links is never walked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TreeWalk {
  std::vector<std::string> files;  // paths below the root, '/' between folders, as the
                                   // file system names them; in no particular order
  bool cut = false;                // the walk stopped at TREE_WALK_CAP files
  size_t links_out = 0;            // links to a place outside the tree, not followed
  size_t loops = 0;                // links to a folder inside the tree, not followed
};

// At most this many files are kept: a walk of a whole disk by mistake ends
// in a second instead of an hour.
constexpr size_t TREE_WALK_CAP = 100000;

// Walks the tree at root; false (with why) if root cannot be read.
bool walk_tree(const std::string& root, TreeWalk* walk, std::string* why);
