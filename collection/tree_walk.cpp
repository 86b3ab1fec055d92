// Walking a directory tree for its regular files.
#include "collection/tree_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "collection/real_path.h"

namespace {

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir + "/" + name;
}

}  // namespace

bool walk_tree(const std::string& root, TreeWalk* walk, std::string* why) {
  const std::string real_root = real_path(root);
  struct stat st;
  if (real_root.empty() || stat(root.c_str(), &st) != 0) {
    *why = root + ": " + strerror(errno);
    return false;
  }
  std::vector<std::string> folders{""};  // below the root, still to walk
  bool first = true;
  while (!folders.empty() && !walk->cut) {
    const std::string folder = std::move(folders.back());
    folders.pop_back();
    const std::string dir = folder.empty() ? root : root + "/" + folder;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
      if (first) {
        *why = root + ": " + strerror(errno);
        return false;
      }
      continue;  // an unreadable folder below: its files are not there to show
    }
    first = false;
    while (dirent* entry = readdir(d)) {
      if (entry->d_name[0] == '.') continue;
      const std::string name = join(folder, entry->d_name);
      bool is_dir = entry->d_type == DT_DIR;
      bool is_file = entry->d_type == DT_REG;
      // The kind from the listing where the file system tells it; a link
      // is looked at: followed only to a file inside the tree. A folder
      // inside the tree is walked by its own path, so a link to one (a
      // loop among them) is never followed.
      if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
        const std::string full = root + "/" + name;
        if (lstat(full.c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
          const std::string target = real_path(full);
          if (target.empty() || stat(full.c_str(), &st) != 0) continue;  // dangling
          if (!real_path_inside(target, real_root)) {
            ++walk->links_out;
            continue;
          }
          if (S_ISDIR(st.st_mode)) {
            ++walk->loops;
            continue;
          }
        }
        is_dir = S_ISDIR(st.st_mode);
        is_file = S_ISREG(st.st_mode);
      }
      if (is_dir) {
        folders.push_back(name);
      } else if (is_file) {
        if (walk->files.size() == TREE_WALK_CAP) {
          walk->cut = true;
          break;
        }
        walk->files.push_back(name);
      }
    }
    closedir(d);
  }
  return true;
}
