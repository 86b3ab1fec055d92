// --tags: the table's definitions as a tags file an editor reads (vi's and
// Emacs's ctags format), written beside the collection's files.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "collection/archive_lookup.h"
#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/viewer_loader.h"
#include "textout/text_args.h"
#include "textout/text_collection.h"
#include "textout/text_commands_run.h"
#include "textout/text_output.h"
#include "textout/text_xref.h"
#include "xref/xref_table.h"

namespace {

struct TagLine {
  std::string name, file;
  int32_t line;
  const char* kind;
};

// A path an editor can open from the tags file's folder: relative when the
// file lies inside it, else absolute.
std::string tag_path(const std::string& path, const std::string& folder) {
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) == nullptr) return {};
  const std::string r = real;
  if (r.size() > folder.size() && r.compare(0, folder.size(), folder) == 0 &&
      r[folder.size()] == '/')
    return r.substr(folder.size() + 1);
  return r;
}

bool plain_field(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (uint8_t(c) < 0x20 || c == 0x7f) return false;  // a tab or a line end would break the line
  return true;
}

}  // namespace

int run_tags(const TextArgs& args) {
  struct stat st;
  const bool is_dir = stat(args.collection.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  load_text_collection(args.collection);
  if (archive_collection_open()) {
    fprintf(stderr,
            "brevadok: --tags: %s is an archive; its members are no files an editor opens\n",
            err_form(args.collection).c_str());
    return TEXT_EXIT_TROUBLE;
  }
  std::string dir = args.collection;
  if (!is_dir) {
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
  }
  char real[PATH_MAX];
  if (realpath(dir.c_str(), real) == nullptr) {
    fprintf(stderr, "brevadok: --tags: %s: %s\n", err_form(dir).c_str(), strerror(errno));
    return TEXT_EXIT_TROUBLE;
  }
  const std::string folder = real;
  const std::unique_ptr<XrefTable> table = build_text_table();
  const std::vector<std::string> names = outline_file_names();

  std::vector<std::string> paths(names.size());
  std::vector<bool> looked(names.size(), false);
  std::vector<TagLine> tags;
  for (const XrefDef& d : table->defs) {
    // A BASIC line number is no name to jump to.
    if (d.kind == KIND_LINE ||
        (d.lang == LANG_BASIC && isdigit(uint8_t(table->spellings[size_t(d.name)][0]))))
      continue;
    const auto f = size_t(d.file);
    if (!looked[f]) {
      looked[f] = true;
      SourceFound found;
      ByteSource* src = open_source_found(names[f].c_str(), &found);
      if (src != nullptr) byte_source_close(src);
      if (src != nullptr && !found.path.empty()) paths[f] = tag_path(found.path, folder);
    }
    const std::string& name = table->spellings[size_t(d.name)];
    if (paths[f].empty() || !plain_field(paths[f]) || !plain_field(name)) continue;
    tags.push_back({name, paths[f], d.line, kind_label(d.kind)});
  }
  std::sort(tags.begin(), tags.end(), [](const TagLine& a, const TagLine& b) {
    if (a.name != b.name) return a.name < b.name;
    if (a.file != b.file) return a.file < b.file;
    return a.line < b.line;
  });
  tags.erase(std::unique(tags.begin(), tags.end(),
                         [](const TagLine& a, const TagLine& b) {
                           return a.name == b.name && a.file == b.file && a.line == b.line;
                         }),
             tags.end());

  // Written whole beside the old one, then put in its place: an old tags
  // file is never left half written.
  const std::string target = folder + "/tags";
  std::string temp = folder + "/.tags.XXXXXX";
  const int fd = mkstemp(temp.data());
  FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (out == nullptr) {
    fprintf(stderr, "brevadok: --tags: %s: %s\n", err_form(target).c_str(), strerror(errno));
    if (fd >= 0) {
      close(fd);
      unlink(temp.c_str());
    }
    return TEXT_EXIT_TROUBLE;
  }
  fprintf(out,
          "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
          "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
          "!_TAG_PROGRAM_NAME\tbrevadok\t//\n");
  for (const TagLine& t : tags)
    fprintf(out, "%s\t%s\t%d;\"\tkind:%s\n", t.name.c_str(), t.file.c_str(), t.line, t.kind);
  const bool written = fflush(out) == 0 && fsync(fileno(out)) == 0;
  const int write_error = errno;
  if (fclose(out) != 0 || !written || rename(temp.c_str(), target.c_str()) != 0) {
    const int e = written ? errno : write_error;
    unlink(temp.c_str());
    fprintf(stderr, "brevadok: --tags: %s: %s\n", err_form(target).c_str(), strerror(e));
    return TEXT_EXIT_TROUBLE;
  }
  // mkstemp makes the file for its owner only; a tags file is read as any other.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(target.c_str(), 0666 & ~mask);
  return 0;
}
