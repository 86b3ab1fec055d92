// --make-index: the outline of a tree written as an index file for its
// keeper, in code page 437 with CR LF line ends as DOS wrote them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "collection/tree_collection.h"
#include "index/outline_text.h"
#include "textout/text_args.h"
#include "textout/text_collection.h"
#include "textout/text_command.h"
#include "textout/text_commands_run.h"

namespace {

// The text with each LF as CR LF, written whole; false on a write error.
bool write_dos_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return fwrite(out.data(), 1, out.size(), stdout) == out.size() && fflush(stdout) == 0;
}

}  // namespace

int run_make_index(const TextArgs& args) {
  const std::string tree = args.collection_named ? args.collection : ".";
  std::string why;
  if (!open_tree_collection(tree.c_str(), &why)) {
    fprintf(stderr, "brevadok: --make-index: %s\n", loader_text_shown(why.c_str(), stderr).c_str());
    return TEXT_EXIT_TROUBLE;
  }
  OutlineReport report;
  const std::string text = outline_index_text(OUTLINE_INDEX_FILE, &report);
  if (!write_dos_lines(text)) {
    fprintf(stderr, "brevadok: --make-index: cannot write to standard output: %s\n",
            strerror(ferror(stdout) ? errno : EIO));
    return TEXT_EXIT_TROUBLE;
  }
  if (!tree_top().empty())
    fprintf(stderr, "brevadok: the names are paths below %s: keep the index there\n",
            loader_text_shown((tree + "/" + tree_top().substr(0, tree_top().size() - 1)).c_str(),
                              stderr)
                .c_str());
  if (report.unfit > 0)
    fprintf(stderr,
            "brevadok: %zu file%s with a path longer than a name's 12 characters: a comment "
            "line each\n",
            report.unfit, report.unfit == 1 ? "" : "s");
  if (!report.left_out.empty())
    fprintf(stderr,
            "brevadok: %zu file%s left out: an index holds at most 2048 file lines, 256 groups "
            "and 64 sections\n",
            report.left_out.size(), report.left_out.size() == 1 ? "" : "s");
  return 0;
}
