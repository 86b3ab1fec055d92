// Reading lines of a file back for the queries' answers.
#include "xref/xref_lines.h"

#include <algorithm>
#include <cstring>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "xref/xref_table.h"

namespace {

// Calls take(line, text) for each line of the file from 1 up to last (0:
// every line), as the table counts them; false if the file is not found.
template <typename Take>
bool each_line(const char* name, int32_t last, Take take) {
  ByteSource* src = open_source_bytes(name);
  if (src == nullptr) return false;
  int32_t line = 1;
  std::string current;
  char chunk[65536];
  long got;
  bool end = false;
  // The test on last comes before the read, so nothing more is fetched once the wanted lines are
  // done.
  while (!end && (last == 0 || line <= last) &&
         (got = byte_source_read(src, chunk, sizeof chunk)) > 0) {
    for (long i = 0; i < got && (last == 0 || line <= last); ++i) {
      const char c = chunk[i];
      if (c == '\x1a') {
        end = true;
        break;
      }
      if (c != '\n') {
        if (c != '\r') current.push_back(c);
        continue;
      }
      take(line, current);
      current.clear();
      ++line;
    }
  }
  // A last line without LF still counts, but an empty rest does not: "a\nb" has two lines, "a\n"
  // has one.
  if (!current.empty() && (last == 0 || line <= last)) take(line, current);
  byte_source_close(src);
  return true;
}

}  // namespace

// The last entry tells where reading can stop, so lines must ascend. Repeated numbers each get the
// text.
std::vector<std::string> xref_file_lines(const char* name, const std::vector<int32_t>& lines) {
  std::vector<std::string> texts(lines.size());
  if (lines.empty()) return texts;
  size_t want = 0;
  each_line(name, lines.back(), [&](int32_t line, const std::string& text) {
    while (want < lines.size() && lines[want] < line) ++want;
    while (want < lines.size() && lines[want] == line) texts[want++] = text;
  });
  return texts;
}

bool xref_file_all_lines(const char* name, std::vector<std::string>* lines) {
  lines->clear();
  return each_line(name, 0, [&](int32_t, const std::string& text) { lines->push_back(text); });
}

// Takes the hits in runs of one file. Within a run the line numbers must not fall, or the list
// built for xref_file_lines would miss some.
std::vector<std::string> xref_hit_texts(const std::vector<std::string>& names,
                                        const std::vector<XrefHit>& hits) {
  std::vector<std::string> texts(hits.size());
  for (size_t i = 0; i < hits.size();) {
    size_t j = i;
    std::vector<int32_t> lines;
    while (j < hits.size() && hits[j].file == hits[i].file) {
      if (lines.empty() || lines.back() < hits[j].line) lines.push_back(hits[j].line);
      ++j;
    }
    const auto f = size_t(hits[i].file);
    // A file number outside names, a negative one included, gives empty texts instead of a read.
    const std::vector<std::string> file = f < names.size()
                                              ? xref_file_lines(names[f].c_str(), lines)
                                              : std::vector<std::string>(lines.size());
    for (size_t k = i; k < j; ++k) {
      const size_t at =
          size_t(std::lower_bound(lines.begin(), lines.end(), hits[k].line) - lines.begin());
      texts[k] = file[at];
    }
    i = j;
  }
  return texts;
}
