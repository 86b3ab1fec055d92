// Reading lines of a file back for the queries' answers.
#include "xref/xref_lines.h"

#include <cstring>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"

std::vector<std::string> xref_file_lines(const char* name, const std::vector<int32_t>& lines) {
  std::vector<std::string> texts(lines.size());
  if (lines.empty()) return texts;
  ByteSource* src = open_source_bytes(name);
  if (src == nullptr) return texts;
  const int32_t last = lines.back();
  int32_t line = 1;
  size_t want = 0;
  std::string current;
  char chunk[65536];
  long got;
  bool end = false;
  while (!end && want < lines.size() && (got = byte_source_read(src, chunk, sizeof chunk)) > 0) {
    for (long i = 0; i < got && line <= last; ++i) {
      const char c = chunk[i];
      if (c == '\x1a') {
        end = true;
        break;
      }
      if (c != '\n') {
        if (line == lines[want] && c != '\r') current.push_back(c);
        continue;
      }
      while (want < lines.size() && lines[want] == line) texts[want++] = current;
      current.clear();
      ++line;
    }
    if (line > last) break;
  }
  while (want < lines.size() && lines[want] == line) texts[want++] = current;
  byte_source_close(src);
  return texts;
}
