// The rows of a hit list and their grep form.
#include "browser/hit_rows.h"

#include "index/viewer_loader.h"

void hit_rows_clear(HitRows* to) {
  to->rows.clear();
  to->rows.shrink_to_fit();
  to->texts.clear();
  to->texts.shrink_to_fit();
  to->files = 0;
}

void hit_rows_add(HitRows* to, int16_t file, int32_t line, int32_t piece, const char* text,
                  size_t length) {
  if (to->rows.empty() || to->rows.back().file != file) ++to->files;
  to->rows.push_back({file, line, piece, uint32_t(to->texts.size()), uint32_t(length)});
  to->texts.append(text, length);
}

std::string hit_row_text(const HitRows& from, size_t i) {
  const HitRow& r = from.rows[i];
  char name[13];
  file_line_name(r.file, name);
  std::string s = name;
  s += ':';
  s += std::to_string(long(r.line) + 1);
  s += ':';
  s.append(from.texts, r.text_at, r.length);
  return s;
}
