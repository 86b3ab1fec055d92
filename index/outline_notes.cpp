// Choosing and reading the file whose text the outline's notes show.
#include "index/outline_notes.h"

#include "collection/ascii_fold.h"
#include "collection/byte_source.h"
#include "collection/tree_collection.h"

namespace {

// With its "|" a notes line is at most 254 characters: the reader takes a
// line of 255 as one followed by an empty one, which would end the notes.
constexpr size_t NOTE_WIDTH = 253;
constexpr size_t NOTE_BYTES = 64 * 1024;  // more than the notes window can hold

std::string folded(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = char(ascii_lower(uint8_t(c)));
  return f;
}

// The file of the top whose folded name passes the test, the first as a
// DOS listing sorts them; -1 if none.
template <typename Test>
long first_at_top(Test test) {
  const std::vector<TreeFile>& files = tree_files();
  long best = -1;
  std::string best_key;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string below = files[i].shown.substr(files[i].outline_at);
    if (below.find('/') != std::string::npos) continue;
    const std::string key = folded(below);
    if (!test(key)) continue;
    if (best < 0 || key < best_key || (key == best_key && below < files[size_t(best)].shown)) {
      best = long(i);
      best_key = key;
    }
  }
  return best;
}

bool ends_with(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

std::vector<std::string> outline_notes(size_t room, std::string* from) {
  from->clear();
  long chosen = first_at_top([](const std::string& k) { return k == "file_id.diz"; });
  if (chosen < 0)
    chosen = first_at_top([](const std::string& k) { return k.rfind("readme", 0) == 0; });
  if (chosen < 0) chosen = first_at_top([](const std::string& k) { return k == "read.me"; });
  if (chosen < 0) chosen = first_at_top([](const std::string& k) { return ends_with(k, ".doc"); });
  std::vector<std::string> notes;
  if (chosen < 0) {
    notes.push_back(
        " There is no FILE_ID.DIZ or README here: this outline was made from the tree.");
    return notes;
  }
  const TreeFile& f = tree_files()[size_t(chosen)];
  *from = f.shown.substr(f.outline_at);
  std::string text;
  if (ByteSource* source = tree_open_file(size_t(chosen))) {
    char buffer[16 * 1024];
    long got;
    while (text.size() < NOTE_BYTES && (got = byte_source_read(source, buffer, sizeof buffer)) > 0)
      text.append(buffer, size_t(got));
    byte_source_close(source);
  }
  const size_t z = text.find('\x1A');
  if (z != std::string::npos) text.resize(z);
  // The text's lines, tabs to the next multiple of 8, cut into pieces that
  // fit a notes line; the last one says when there was more.
  std::string line;
  bool more = false;
  auto flush = [&]() {
    if (notes.size() + 1 >= room) {
      more = true;
      return;
    }
    notes.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < text.size() && !more; ++i) {
    const char c = text[i];
    if (c == '\r') continue;
    if (c == '\n') {
      flush();
      continue;
    }
    if (c == '\t') {
      do line += ' ';
      while (line.size() % 8 != 0 && line.size() < NOTE_WIDTH);
    } else {
      line += c;
    }
    if (line.size() >= NOTE_WIDTH) flush();
  }
  if (!line.empty() && !more) flush();
  if (more) notes.push_back(" ... (the rest of " + *from + " does not fit the notes)");
  return notes;
}
