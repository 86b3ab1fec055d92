// --check: what a keeper of the collection should know about its index and
// its files, one finding a line, INDEXFILE:LINE: message, in line order.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "collection/ascii_fold.h"
#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "collection/tree_collection.h"
#include "index/index_loader.h"
#include "index/line_reader.h"
#include "index/outline_text.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "textout/text_args.h"
#include "textout/text_collection.h"
#include "textout/text_commands_run.h"
#include "textout/text_output.h"
#include "textout/text_source.h"

namespace {

struct Finding {
  int32_t line;  // 0: none (a file of the folder)
  std::string message;
};

// What loading told, gathered as it comes.
struct Seen {
  std::vector<Finding> findings;
  int32_t file_line_no[2048] = {};  // the index line of each Files line
  int32_t piece_line = 0;           // the line of the pieces being summed
  int pieces = 0;
  long length = 0;
  int32_t notes_from = 0, notes_to = 0;  // a run of dropped notes lines
  int32_t unread_from = 0, unread_to = 0, unread_limit_line = 0;
  int16_t unread_window = -1;
  bool unread_text = false;  // a line after the limit has any text
  int32_t deleted_line = 0;
};
Seen* seen = nullptr;

// A name or title from the index, or a name of the collection's folder (a
// member's name, a directory entry), quoted, on one line in the output's
// form; the findings are kept as they go out.
std::string quoted(const std::string& text) { return '"' + out_name(text) + '"'; }

void add(int32_t line, const std::string& message) { seen->findings.push_back({line, message}); }

void end_pieces() {
  if (seen->pieces > 1) {
    char m[160];
    snprintf(m, sizeof m, "a line of %ld characters, read as %d lines of at most 255", seen->length,
             seen->pieces);
    add(seen->piece_line, m);
  }
  seen->pieces = 0;
  seen->length = 0;
}

void end_notes() {
  if (seen->notes_from == 0) return;
  char m[160];
  const int32_t n = seen->notes_to - seen->notes_from + 1;
  snprintf(m, sizeof m, "%d notes line%s dropped from here on: the notes hold at most 256 lines",
           int(n), n == 1 ? "" : "s");
  add(seen->notes_from, m);
  seen->notes_from = 0;
}

const char* limit_text(int16_t window) {
  switch (window) {
    case WIN_FILES: return "2048 file and description lines";
    case WIN_GROUPS: return "256 groups";
    default: return "64 sections";
  }
}

void observe(const IndexEvent& e) {
  switch (e.kind) {
    case INDEX_PIECE:
      if (e.line != seen->piece_line) end_pieces();
      seen->piece_line = e.line;
      ++seen->pieces;
      seen->length += e.count;
      break;
    case INDEX_FILE_STORED: seen->file_line_no[e.stored] = e.line; break;
    case INDEX_NOTE_DROPPED:
      if (seen->notes_from == 0) seen->notes_from = e.line;
      seen->notes_to = e.line;
      break;
    case INDEX_GROUP_DELETED: {
      char m[360];
      snprintf(m, sizeof m,
               "group %s dropped (a title that begins \"Files deleted\"), with %d "
               "file line%s",
               quoted(e.text).c_str(), int(e.count), e.count == 1 ? "" : "s");
      add(e.line, m);
      seen->deleted_line = e.line;
      break;
    }
    case INDEX_GROUPS_SKIPPED: {
      char m[200];
      snprintf(m, sizeof m,
               "group not loaded, nor any after it up to the next section: it "
               "follows the \"Files deleted\" group of line %d in the same section",
               int(seen->deleted_line));
      add(e.line, m);
      break;
    }
    case INDEX_SECTION_SKIPPED:
      add(e.line,
          "section header skipped: the section above it has no group yet, and the "
          "groups after it are loaded into that section");
      break;
    case INDEX_LIMIT:
      seen->unread_window = e.stored;
      seen->unread_limit_line = e.line;
      break;
    case INDEX_UNREAD:
      if (seen->unread_from == 0) seen->unread_from = e.line;
      seen->unread_to = e.line;
      for (const char* p = e.text; *p != '\0'; ++p)
        if (*p != ' ' && *p != '\t') seen->unread_text = true;
      break;
  }
}

void end_observing() {
  end_pieces();
  end_notes();
  if (seen->unread_text) {
    char m[240];
    snprintf(m, sizeof m,
             "not loaded: the index holds at most %s, reached on line %d; lines %d "
             "to %d are never read",
             limit_text(seen->unread_window), int(seen->unread_limit_line), int(seen->unread_from),
             int(seen->unread_to));
    add(seen->unread_from, m);
  }
}

// The stored lines of an open file, as the viewer loader would count them
// with no limit; *damaged tells a damaged archive member.
long stored_lines(ByteSource* source, bool* damaged) {
  *damaged = false;
  TextFile* file = text_open_source(source);
  if (file == nullptr) return 0;
  long n = 0;
  const char* line;
  while (read_line_view(line_buffer, sizeof line_buffer, file, &line) >= 0) ++n;
  *damaged = text_damaged(file);
  text_close(file);
  return n;
}

std::string folded(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = char(ascii_lower(uint8_t(c)));
  return f;
}

// The entry of the folder that a name reaches there: the name itself, else
// the first (in byte order) that matches without regard to case.
const std::string* folder_entry(const std::vector<std::string>& folder, const std::string& name) {
  if (std::binary_search(folder.begin(), folder.end(), name)) {
    return &*std::lower_bound(folder.begin(), folder.end(), name);
  }
  const std::string key = folded(name);
  for (const std::string& entry : folder)
    if (folded(entry) == key) return &entry;
  return nullptr;
}

void check_files(std::set<std::string>* named) {
  const std::vector<std::string> folder = collection_folder_files();
  const Window& files = window_table[WIN_FILES];
  const int kept = viewer_kept_lines();
  for (int16_t k = 0; k < files.count; ++k) {
    if (files.owner[k] != -1) continue;  // a description line
    char name[13];
    file_line_name(k, name);
    // The lines of an outline are the program's own: no line of a file to point at.
    const int32_t line = outline_loaded() ? 0 : seen->file_line_no[k];
    if (const std::string* entry = folder_entry(folder, name)) named->insert(*entry);
    SourceFound found;
    ByteSource* source = open_source_found(name, &found);
    const std::string shown = quoted(file_line_shown_name(k).c_str());
    if (source == nullptr) {
      add(line, shown + ": " + source_miss_text(found));
      continue;
    }
    if (found.folded)
      add(line, shown + ": found only without regard to case, as " + quoted(found.entry));
    bool damaged;
    const long n = stored_lines(source, &damaged);
    if (damaged) add(line, shown + ": " + DAMAGED_MEMBER_TEXT);
    if (n > kept) {
      char m[200];
      snprintf(m, sizeof m, ": %ld lines; the viewer shows the first %d", n, kept);
      add(line, shown + m);
    }
  }
  for (const std::string& entry : folder)
    if (named->count(entry) == 0) add(0, quoted(entry) + ": no file line names it");
}

// What an outline made from a tree leaves out, file by file.
void check_outline() {
  if (!outline_loaded()) return;
  const std::vector<TreeFile>& tree = tree_files();
  for (size_t i : outline_report().left_out)
    add(0, quoted(tree[i].shown.c_str()) +
               ": left out of the outline, which holds at most 2048 file lines, 256 groups "
               "and 64 sections");
  const TreeSkips& skips = tree_skips();
  char m[200];
  if (skips.links_out > 0) {
    snprintf(m, sizeof m, "%zu link%s that lead%s out of the tree, not followed", skips.links_out,
             skips.links_out == 1 ? "" : "s", skips.links_out == 1 ? "s" : "");
    add(0, m);
  }
  if (skips.loops > 0) {
    snprintf(m, sizeof m, "%zu folder%s reached again by a link, not walked again", skips.loops,
             skips.loops == 1 ? "" : "s");
    add(0, m);
  }
  if (skips.cut) {
    snprintf(m, sizeof m, "the walk of the tree stopped after %zu files", tree.size());
    add(0, m);
  }
}

}  // namespace

int run_check(const TextArgs& args) {
  out_begin(stream_form(STDOUT_FILENO));
  Seen gathered;
  seen = &gathered;
  index_observer = observe;
  load_text_collection(args.collection);
  index_observer = nullptr;
  end_observing();
  std::set<std::string> named;
  check_files(&named);
  check_outline();
  std::stable_sort(gathered.findings.begin(), gathered.findings.end(),
                   [](const Finding& a, const Finding& b) {
                     return (a.line == 0 ? INT32_MAX : a.line) < (b.line == 0 ? INT32_MAX : b.line);
                   });
  const std::string index = out_locale_text(index_display_name());
  for (const Finding& f : gathered.findings) {
    out_bytes(index.c_str());
    char at[16] = ": ";
    if (f.line > 0) snprintf(at, sizeof at, ":%d: ", int(f.line));
    out_bytes(at);
    out_bytes(f.message.c_str());
    out_bytes("\n");
  }
  seen = nullptr;
  const bool written = out_flush();
  if (!written) return TEXT_EXIT_TROUBLE;
  return gathered.findings.empty() ? 0 : 1;
}
