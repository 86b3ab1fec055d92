#pragma once
// The rows of a list of places in the collection, as grep writes them:
// NAME:LINE:text, one a row. Kept apart from the window table, whose line
// limits do not bound them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HitRow {
  int16_t file;      // the Files line
  int32_t line;      // the file's line, from 0
  int32_t piece;     // the viewer's line that holds it (a long line is stored in pieces)
  uint32_t text_at;  // where its text begins in HitRows::texts
  uint32_t length;   // and how many bytes it has (a NUL may be one)
};

struct HitRows {
  std::vector<HitRow> rows;
  std::string texts;
  long files = 0;  // files with a row
};

void hit_rows_clear(HitRows* to);
void hit_rows_add(HitRows* to, int16_t file, int32_t line, int32_t piece, const char* text,
                  size_t length);
// Row i as grep writes it: the file's name, its line from 1, the text.
std::string hit_row_text(const HitRows& from, size_t i);
