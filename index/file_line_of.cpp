// Finding the Files line of a file by asking the look-up for each line's.
#include "index/file_line_of.h"

#include <sys/stat.h>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

int16_t file_line_of(const char* path) {
  struct stat wanted;
  if (stat(path, &wanted) != 0) return -1;
  const Window& files = window_table[WIN_FILES];
  for (int32_t k = 0; k < files.count; ++k) {
    if (files.owner[k] != -1) continue;
    char name[13];
    file_line_name(int16_t(k), name);
    SourceFound found;
    ByteSource* source = open_source_found(name, &found);
    if (source == nullptr) continue;
    byte_source_close(source);
    struct stat st;
    if (!found.path.empty() && stat(found.path.c_str(), &st) == 0 && st.st_dev == wanted.st_dev &&
        st.st_ino == wanted.st_ino)
      return int16_t(k);
  }
  return -1;
}
