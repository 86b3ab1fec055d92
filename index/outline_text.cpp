// Writing the outline of a tree as an index text, within the loader's limits.
#include "index/outline_text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "collection/ascii_fold.h"
#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "collection/tree_collection.h"
#include "index/index_loader.h"
#include "index/outline_describe.h"
#include "index/outline_notes.h"

namespace {

constexpr size_t NAME_FIELD = 12;
// The longest line written: one of 255 characters is read with an empty one
// after it.
constexpr size_t LINE_ROOM = 254;

OutlineReport last_report;
bool loaded = false;

std::string folded(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = char(ascii_lower(uint8_t(c)));
  return f;
}

// As a DOS listing sorts names: by the name before the extension, then the
// extension, case ignored; then as stored.
std::string dos_key(const std::string& name) {
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return folded(stem) + '\0' + folded(ext) + '\0' + name;
}

std::string last_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A text for a line of the index: control characters as '?', at most room
// characters.
std::string line_safe(const std::string& text, size_t room) {
  std::string s = text.substr(0, room);
  for (char& c : s)
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) c = '?';
  return s;
}

struct Folder {
  std::string name;  // its last component
  std::string path;  // below the top, '\' between folders
  std::vector<size_t> texts, binaries;
  std::map<std::string, size_t> children;  // by dos_key
};

struct Group {
  std::string title;
  std::vector<size_t> files;
};
struct Section {
  std::string title;
  std::vector<Group> groups;
};

std::string below_top(const TreeFile& f) { return f.shown.substr(f.outline_at); }

// The files' folders, each with its files sorted as DOS lists them.
std::vector<Folder> folders_of(const std::vector<TreeFile>& files) {
  std::vector<Folder> folders(1);
  // The folder of the last file: files of one folder come together from a
  // walk or an archive's list, so most need no look-up at all.
  std::string last_folder;
  size_t last_index = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string path = below_top(files[i]);
    const size_t end = path.rfind('/');
    const size_t length = end == std::string::npos ? 0 : end;
    if (length == last_folder.size() && path.compare(0, length, last_folder) == 0) {
      (is_binary_name(path) ? folders[last_index].binaries : folders[last_index].texts)
          .push_back(i);
      continue;
    }
    size_t at = 0;
    size_t folder = 0;
    for (size_t slash; (slash = path.find('/', at)) != std::string::npos; at = slash + 1) {
      const std::string component = path.substr(at, slash - at);
      const std::string key = dos_key(component);
      auto it = folders[folder].children.find(key);
      if (it == folders[folder].children.end()) {
        Folder f;
        f.name = component;
        f.path = folders[folder].path.empty() ? component : folders[folder].path + "\\" + component;
        folders.push_back(std::move(f));
        it = folders[folder].children.emplace(key, folders.size() - 1).first;
      }
      folder = it->second;
    }
    (is_binary_name(path) ? folders[folder].binaries : folders[folder].texts).push_back(i);
    last_folder.assign(path, 0, length);
    last_index = folder;
  }
  std::vector<std::string> keys(files.size());
  for (Folder& f : folders) {
    for (std::vector<size_t>* list : {&f.texts, &f.binaries}) {
      for (size_t i : *list) keys[i] = dos_key(last_of(files[i].shown));
      std::sort(list->begin(), list->end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    }
  }
  return folders;
}

void add_groups(const std::vector<Folder>& folders, size_t f, const std::string& title,
                Section* section) {
  const Folder& folder = folders[f];
  if (!folder.texts.empty()) section->groups.push_back({title, folder.texts});
  if (!folder.binaries.empty()) section->groups.push_back({title + " (binaries)", folder.binaries});
  for (const auto& child : folder.children)
    add_groups(folders, child.second, folders[child.second].path, section);
}

// The whole outline, before the limits.
std::vector<Section> plan(const std::vector<Folder>& folders) {
  std::vector<Section> sections;
  Section top{tree_name(), {}};
  if (!folders[0].texts.empty()) top.groups.push_back({tree_name(), folders[0].texts});
  if (!folders[0].binaries.empty())
    top.groups.push_back({tree_name() + " (binaries)", folders[0].binaries});
  if (!top.groups.empty()) sections.push_back(std::move(top));
  for (const auto& child : folders[0].children) {
    Section s{folders[child.second].name, {}};
    add_groups(folders, child.second, folders[child.second].path, &s);
    if (!s.groups.empty()) sections.push_back(std::move(s));
  }
  return sections;
}

std::string thousands(size_t n) {
  std::string t = size_text(n);  // "1,234 bytes"
  return t.substr(0, t.find(' '));
}

size_t lines_of(const std::vector<Section>& sections, size_t* groups) {
  size_t lines = 0;
  *groups = 0;
  for (const Section& s : sections) {
    *groups += s.groups.size();
    for (const Group& g : s.groups) lines += g.files.size();
  }
  return lines;
}

std::string counted(size_t n, const char* thing) {
  return thousands(n) + " " + thing + (n == 1 ? "" : "s");
}

// Keeps the first part that fits the limits, with room for a last group
// that says what did not: the loader reads no line after its 2048th file
// line, so that group needs one line of the budget and one group. The
// files beyond go to *left_out.
void cut_to_limits(std::vector<Section>* sections, std::vector<size_t>* left_out) {
  size_t groups;
  const size_t all_lines = lines_of(*sections, &groups);
  if (all_lines <= OUTLINE_FILE_LINES && groups <= OUTLINE_GROUPS &&
      sections->size() <= OUTLINE_SECTIONS)
    return;
  size_t kept_groups = 0, lines = 0;
  std::vector<Section> kept;
  bool full = false;
  for (Section& s : *sections) {
    Section k{s.title, {}};
    for (Group& g : s.groups) {
      if (full || kept_groups + 1 == OUTLINE_GROUPS || lines + 1 == OUTLINE_FILE_LINES ||
          (k.groups.empty() && kept.size() == OUTLINE_SECTIONS)) {
        full = true;
        left_out->insert(left_out->end(), g.files.begin(), g.files.end());
        continue;
      }
      const size_t take = std::min(g.files.size(), OUTLINE_FILE_LINES - 1 - lines);
      left_out->insert(left_out->end(), g.files.begin() + long(take), g.files.end());
      g.files.resize(take);
      lines += take;
      ++kept_groups;
      k.groups.push_back(std::move(g));
    }
    if (!k.groups.empty()) kept.push_back(std::move(k));
  }
  *sections = std::move(kept);
}

// Whether a path of the tree ('/' between folders) is a name of the index:
// at most 12 characters in code page 437, no blank or control character,
// and none that the look-up would take for something else (a '\' or a ':'
// of its own, once '/' is written '\').
bool fits_name(const std::string& path, bool cp437) {
  if (!cp437 || path.empty() || path.size() > NAME_FIELD) return false;
  const bool in_folder = path.find('/') != std::string::npos;
  for (char c : path) {
    if (uint8_t(c) <= 0x20 || uint8_t(c) == 0x7F || c == '\\') return false;
    if (in_folder && c == ':') return false;
  }
  return true;
}

// A name of the DOS kind made up for a path that is none: up to six letters
// and digits of its name, ~N, up to three of its extension.
std::string made_up_name(const std::string& last, const std::set<std::string>& taken,
                         std::map<std::string, size_t>* next_number) {
  const size_t dot = last.rfind('.');
  std::string stem, ext;
  for (size_t i = 0; i < (dot == std::string::npos ? last.size() : dot); ++i) {
    const char c = last[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      stem += char(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  if (dot != std::string::npos) {
    for (size_t i = dot + 1; i < last.size() && ext.size() < 3; ++i) {
      const char c = last[i];
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        ext += char(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
  }
  if (stem.empty()) stem = "FILE";
  // Numbers go up from where the last name of the same stem stopped, so
  // that many files of one name cost one try each.
  size_t& n = (*next_number)[stem.substr(0, 6) + "." + ext];
  for (;;) {
    const std::string tail = "~" + std::to_string(++n);
    const size_t room = 8 - std::min<size_t>(tail.size(), 7);
    std::string name = stem.substr(0, room) + tail + (ext.empty() ? "" : "." + ext);
    if (taken.count(folded(name)) == 0) return name;
  }
}

// The names of the files that get lines: the path with '\' as DOS wrote it
// where it fits, else (in memory) its own name if no other file has it,
// else one made up; empty for a path that fits no name of an index file.
std::vector<std::string> names_of(const std::vector<Section>& sections, OutlineUse use) {
  const std::vector<TreeFile>& files = tree_files();
  std::vector<std::string> names(files.size());
  std::set<std::string> taken;
  std::vector<size_t> order;
  for (const Section& s : sections)
    for (const Group& g : s.groups) order.insert(order.end(), g.files.begin(), g.files.end());
  for (size_t i : order) {
    const std::string path = below_top(files[i]);
    if (fits_name(path, files[i].cp437)) {
      std::string dos = path;
      std::replace(dos.begin(), dos.end(), '/', '\\');
      names[i] = dos;
      taken.insert(folded(dos));
    }
  }
  if (use == OUTLINE_INDEX_FILE) return names;
  std::map<std::string, size_t> next_number;
  for (size_t i : order) {
    if (!names[i].empty()) continue;
    const std::string last = last_of(files[i].shown);
    names[i] = fits_name(last, files[i].cp437) && taken.count(folded(last)) == 0
                   ? last
                   : made_up_name(last, taken, &next_number);
    taken.insert(folded(names[i]));
  }
  return names;
}

// The description of file i, from its first bytes (head: DESCRIBE_HEAD
// bytes of room).
std::string description_of(size_t i, std::vector<char>& head) {
  const std::vector<TreeFile>& files = tree_files();
  const TreeFile& f = files[i];
  const CommentLanguage language = is_binary_name(f.shown) ? LANGUAGE_NONE : language_of(f.shown);
  std::string text;
  uint64_t size = 0;
  // A file on disk without comment rules is told by its size unopened.
  bool known = language == LANGUAGE_NONE && tree_file_size(i, &size);
  if (!known) {
    if (ByteSource* source = tree_open_file(i)) {
      size_t got = 0;
      long n = 1;
      // Most files say what they are on their first lines: the first
      // whole lines of a short read are looked at before the rest is
      // read (and decompressed, in an archive).
      for (size_t want = std::min<size_t>(2048, head.size()); n > 0 && text.empty();
           want = head.size()) {
        while (got < want && (n = byte_source_read(source, head.data() + got, want - got)) > 0)
          got += size_t(n);
        if (language == LANGUAGE_NONE) break;
        size_t whole = got;
        if (n > 0 && got < head.size()) {
          while (whole > 0 && head[whole - 1] != '\n') --whole;
        }
        text = first_comment(language, head.data(), whole);
        if (got == head.size()) break;
      }
      if (!text.empty()) {
      } else if (n == 0) {
        size = got;
        known = true;
      } else if (!(known = tree_file_size(i, &size)) && n > 0) {
        // An archive's member tells its size only by being read.
        size = got;
        char rest[16 * 1024];
        while ((n = byte_source_read(source, rest, sizeof rest)) > 0) size += uint64_t(n);
        known = n == 0;
      }
      byte_source_close(source);
    }
  }
  return !text.empty() ? text : known ? size_text(size) : std::string("cannot be read");
}

// Descriptions read on several threads (the look-ups of a tree may run at
// once) while the caller goes on: started with the files to describe, taken
// by finish, which lends the caller's thread too.
class Describer {
 public:
  void start(std::vector<size_t> files) {
    files_ = std::move(files);
    texts_.assign(tree_files().size(), std::string());
    const unsigned cpus = std::thread::hardware_concurrency();
    const size_t threads = std::min<size_t>({cpus == 0 ? 1 : cpus, 8, files_.size() / 16 + 1});
    // A thread that cannot be had leaves its share to the others.
    try {
      for (size_t t = 1; t < threads; ++t) helpers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
  }
  // The descriptions by file number.
  const std::vector<std::string>& finish() {
    work();
    for (std::thread& t : helpers_) t.join();
    helpers_.clear();
    return texts_;
  }

 private:
  void work() {
    std::vector<char> head(DESCRIBE_HEAD);
    for (size_t k; (k = next_.fetch_add(1)) < files_.size();)
      texts_[files_[k]] = description_of(files_[k], head);
  }
  std::vector<size_t> files_;
  std::vector<std::string> texts_;
  std::atomic<size_t> next_{0};
  std::vector<std::thread> helpers_;
};

// A title as the loader will take it: the text on a line of its own, or,
// when title stripping would leave nothing of it, with a word in front.
std::string title_line(const std::string& title) {
  std::string text = line_safe(title, LINE_ROOM - 12);
  char stripped[256];
  snprintf(stripped, sizeof stripped, "%s", text.c_str());
  if (strip_title(stripped) == 0) text = "Folder " + text;
  return "   " + text + "\n";
}

const char SECTION_RULE[] = "/*****************************************************************/\n";
const char GROUP_RULE[] = "/=================================================================/\n";

}  // namespace

std::string outline_index_text(OutlineUse use, OutlineReport* report) {
  *report = OutlineReport{};
  const std::vector<TreeFile>& files = tree_files();
  // A tree that fits the limits has every file described: that starts at
  // once, beside the planning. A larger one, only the files that get lines.
  Describer describer;
  const bool all_fit = files.size() < OUTLINE_FILE_LINES;
  if (all_fit) {
    std::vector<size_t> every(files.size());
    for (size_t i = 0; i < every.size(); ++i) every[i] = i;
    describer.start(std::move(every));
  }
  const std::vector<Folder> folders = folders_of(files);
  std::vector<Section> sections = plan(folders);
  cut_to_limits(&sections, &report->left_out);
  const std::vector<std::string> names = names_of(sections, use);
  std::vector<size_t> order;
  for (const Section& s : sections)
    for (const Group& g : s.groups) order.insert(order.end(), g.files.begin(), g.files.end());
  if (!all_fit) describer.start(order);
  const std::vector<std::string>& texts = describer.finish();

  std::string out;
  out += "| +++ " + line_safe(tree_name(), LINE_ROOM - 6) + "\n";
  out +=
      "| ~~~ An outline made from the files of the tree (" + counted(files.size(), "file") + ")\n";
  std::string from;
  // The notes window holds 256 lines: the two header lines, the empty line
  // after them, the start line, and what the walk passed over.
  std::vector<std::string> notes = outline_notes(256 - 4 - 3, &from);
  out += from.empty() ? "|NOTES:\n" : "|NOTES: " + line_safe(from, LINE_ROOM - 8) + "\n";
  for (const std::string& n : notes) out += "|" + n + "\n";
  const TreeSkips& skips = tree_skips();
  if (skips.links_out > 0)
    out += "| (" + counted(skips.links_out, "link") + " that lead out of the tree not followed)\n";
  if (skips.loops > 0)
    out += "| (" + counted(skips.loops, "folder") + " reached again by a link not walked again)\n";
  if (skips.cut) out += "| (the walk stopped after " + thousands(files.size()) + " files)\n";
  out += "\n";

  if (sections.empty()) sections.push_back({tree_name(), {{"No files in the tree", {}}}});
  for (size_t s = 0; s < sections.size(); ++s) {
    out += SECTION_RULE;
    out += title_line(sections[s].title);
    out += SECTION_RULE;
    for (const Group& g : sections[s].groups) {
      out += GROUP_RULE;
      out += title_line(g.title);
      out += GROUP_RULE;
      for (size_t i : g.files) {
        const std::string& text = texts[i];
        if (names[i].empty()) {
          std::string path = below_top(files[i]);
          std::replace(path.begin(), path.end(), '/', '\\');
          out +=
              "; " + line_safe(path + ": no name of 12 characters, left out", LINE_ROOM - 2) + "\n";
          ++report->unfit;
          continue;
        }
        if (use == OUTLINE_IN_MEMORY) tree_set_name(i, names[i]);
        std::string line = "* " + names[i];
        line.resize(2 + NAME_FIELD, ' ');
        line += " " + text;
        out += line_safe(line, LINE_ROOM) + "\n";
        ++report->lines;
      }
    }
    if (s + 1 == sections.size() && !report->left_out.empty()) {
      const size_t n = report->left_out.size();
      out += GROUP_RULE;
      out += title_line(std::string(skips.cut ? "At least " : "") + counted(n, "file") +
                        " left out: an outline holds at most 2048 file lines, 256 groups and 64 "
                        "sections. brevadok --check lists them");
      out += GROUP_RULE;
    }
  }
  return out;
}

ByteSource* open_outline_bytes(const char* name) {
  std::string why;
  if (!open_tree_collection(name, &why)) return nullptr;
  const std::string text = outline_index_text(OUTLINE_IN_MEMORY, &last_report);
  char* data = static_cast<char*>(malloc(text.size() + 1));
  if (data == nullptr) return nullptr;
  memcpy(data, text.data(), text.size());
  loaded = true;
  return byte_source_from_memory(data, text.size());
}

const OutlineReport& outline_report() { return last_report; }

bool outline_loaded() { return loaded; }

void forget_outline() {
  loaded = false;
  last_report = OutlineReport{};
}
