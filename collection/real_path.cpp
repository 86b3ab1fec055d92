// realpath(3) as a string, and the test of lying below a folder.
#include "collection/real_path.h"

#include <cstdlib>

std::string real_path(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::string();
  std::string s = resolved;
  free(resolved);
  return s;
}

bool real_path_inside(const std::string& real, const std::string& root) {
  if (root.empty() || real.size() < root.size() || real.compare(0, root.size(), root) != 0)
    return false;
  return real.size() == root.size() || root == "/" || real[root.size()] == '/';
}
