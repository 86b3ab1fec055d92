// The viewer's word cursor over the names on screen.
#include "browser/word_cursor.h"

#include <climits>
#include <vector>

#include "browser/layout.h"
#include "browser/screen_clip.h"
#include "browser/search.h"
#include "browser/viewer_row.h"
#include "browser/viewer_rows.h"
#include "browser/viewer_wrap.h"
#include "collection/ascii_fold.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "xref/xref_language.h"

namespace {

struct Word {
  int32_t line;
  int32_t start;
  int32_t end;
};

// The cursor: a name of the viewer's lines as they were loaded
// (generation), and the search hit it was last placed from.
struct WordCursor {
  Word word{-1, 0, 0};
  uint32_t generation = 0;
  int16_t hit_file = -1;
  int32_t hit_line = -1;
  int32_t hit_col = -1;
};
WordCursor cursor;

bool letter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(uint8_t c) { return c >= '0' && c <= '9'; }

// What begins and goes on with a name in the language: assembly takes
// the @, $ and ? of MASM's and TASM's names.
bool name_start(XrefLanguage lang, uint8_t c) {
  if (letter(c) || c == '_') return true;
  return (lang == LANG_ASM || lang == LANG_INC) && (c == '@' || c == '$' || c == '?');
}
bool name_char(XrefLanguage lang, uint8_t c) { return name_start(lang, c) || digit(c); }

// The names of a line: identifiers, and in BASIC a line number standing
// alone (what GOSUB and GOTO name). A run that begins with a digit (a
// number, 0FFh) is none.
void names_of(XrefLanguage lang, int32_t line, const char* text, int32_t len,
              std::vector<Word>* out) {
  int32_t i = 0;
  while (i < len) {
    const auto c = uint8_t(text[i]);
    if (!name_char(lang, c)) {
      ++i;
      continue;
    }
    const int32_t start = i;
    while (i < len && name_char(lang, uint8_t(text[i]))) ++i;
    bool all_digits = true;
    for (int32_t k = start; k < i; ++k) all_digits = all_digits && digit(uint8_t(text[k]));
    if (name_start(lang, c) || (all_digits && lang == LANG_BASIC)) out->push_back({line, start, i});
  }
}

XrefLanguage viewer_language() { return language_of_name(viewer_name); }

int text_left() { return window_table[WIN_VIEWER].left + 2 + viewer_gutter(); }
int64_t text_cells() {
  return viewer_rows_by_options() ? viewer_text_cells() : window_table[WIN_VIEWER].inner_width - 1;
}

// The names that begin in view, in the order of the screen's rows.
std::vector<Word> names_on_screen() {
  std::vector<Word> words;
  const Window& v = window_table[WIN_VIEWER];
  const int count = v.bottom - v.top - 1;
  if (count <= 0 || count > 256) return words;
  ViewerRow rows[256];
  viewer_rows(rows, count);
  const XrefLanguage lang = viewer_language();
  const int64_t cells = text_cells();
  for (int k = 0; k < count; ++k) {
    const int32_t line = rows[k].line;
    if (line < v.range_start || line >= v.range_end || line >= v.count || line < 0) continue;
    if (v.top + 1 + k >= screen_rows) break;
    const char* text = v.lines[line];
    if (is_viewer_marker(text)) continue;
    const int32_t len = viewer_line_length(line);
    std::vector<Word> all;
    names_of(lang, line, text, len, &all);
    const bool wraps = viewer_wraps();
    for (const Word& w : all) {
      // A wrapped row shows [start, end) of its line; else the columns
      // from the sideways offset.
      if (wraps) {
        if (w.start >= rows[k].start && w.start < rows[k].end) words.push_back(w);
        continue;
      }
      const int64_t col = shown_column(text, len, w.start);
      if (col >= v.hoffset && col < v.hoffset + cells) words.push_back(w);
    }
  }
  return words;
}

bool same(const Word& a, const Word& b) {
  return a.line == b.line && a.start == b.start && a.end == b.end;
}

bool cursor_valid() { return cursor.word.line >= 0 && cursor.generation == viewer_generation; }

// Whether a hit of the search is on screen and new to the cursor.
bool new_hit() {
  if (!match_found || search_file != viewer_file) return false;
  return search_file != cursor.hit_file || search_line != cursor.hit_line ||
         search_col != cursor.hit_col;
}

void place(const Word& w) {
  cursor.word = w;
  cursor.generation = viewer_generation;
  cursor.hit_file = match_found ? search_file : int16_t(-1);
  cursor.hit_line = match_found ? search_line : -1;
  cursor.hit_col = match_found ? search_col : -1;
}

// The name of the hit's line the cursor starts on after a search: the one
// that holds the match, else the line's first on screen.
bool hit_word(const std::vector<Word>& words, Word* out) {
  const Word* first = nullptr;
  for (const Word& w : words) {
    if (w.line != search_line) continue;
    if (first == nullptr) first = &w;
    if (search_col >= w.start && search_col < w.end) {
      *out = w;
      return true;
    }
  }
  if (first == nullptr) return false;
  *out = *first;
  return true;
}

void step(int direction) {
  if (current_window != WIN_VIEWER) return;
  const std::vector<Word> words = names_on_screen();
  if (words.empty()) return;
  if (new_hit()) {
    Word w;
    if (hit_word(words, &w)) {
      place(w);
      return;
    }
  }
  if (cursor_valid()) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (!same(words[i], cursor.word)) continue;
      const size_t n = words.size();
      place(words[(i + n + size_t(direction > 0 ? 1 : n - 1)) % n]);
      return;
    }
  }
  place(direction > 0 ? words.front() : words.back());
}

}  // namespace

void word_next() { step(1); }
void word_prev() { step(-1); }

bool word_cursor_name(std::string* name, bool with_extension) {
  if (current_window != WIN_VIEWER || !cursor_valid()) return false;
  const Window& v = window_table[WIN_VIEWER];
  if (cursor.word.line >= v.count) return false;
  const char* text = v.lines[cursor.word.line];
  const int32_t len = viewer_line_length(cursor.word.line);
  int32_t end = cursor.word.end;
  if (end > len) return false;
  if (with_extension && end + 1 < len && text[end] == '.') {
    int32_t e = end + 1;
    while (e < len && name_char(LANG_C, uint8_t(text[e]))) ++e;
    if (e > end + 1) end = e;
  }
  name->assign(text + cursor.word.start, size_t(end - cursor.word.start));
  return true;
}

void word_cursor_on(int32_t line, const std::string& name) {
  cursor.word = {-1, 0, 0};
  const Window& v = window_table[WIN_VIEWER];
  if (line < 0 || line >= v.count) return;
  std::vector<Word> words;
  names_of(viewer_language(), line, v.lines[line], viewer_line_length(line), &words);
  for (const Word& w : words) {
    if (size_t(w.end - w.start) != name.size()) continue;
    bool equal = true;
    for (size_t k = 0; k < name.size() && equal; ++k)
      equal =
          ascii_lower(uint8_t(v.lines[line][size_t(w.start) + k])) == ascii_lower(uint8_t(name[k]));
    if (equal) {
      place(w);
      return;
    }
  }
}

WordPlace word_cursor_place() {
  if (!cursor_valid()) return WordPlace{};
  return WordPlace{cursor.word.line, cursor.word.start, cursor.word.end};
}

void word_cursor_restore(const WordPlace& p) {
  if (p.line < 0) {
    word_cursor_clear();
    return;
  }
  place(Word{p.line, p.start, p.end});
}

void word_cursor_clear() { cursor = WordCursor{}; }

namespace {

// The cursor's name in row 'row' from character start to end of its line,
// the row beginning at shown column from.
void mark_word(int row, int32_t line, int32_t start, int32_t end, int64_t from) {
  if (!cursor_valid() || cursor.word.line != line) return;
  const Window& v = window_table[WIN_VIEWER];
  if (line >= v.count) return;
  const char* text = v.lines[line];
  const int32_t len = viewer_line_length(line);
  if (cursor.word.end > len) return;
  const int32_t first_char = cursor.word.start > start ? cursor.word.start : start;
  const int32_t last_char = cursor.word.end < end ? cursor.word.end : end;
  if (first_char >= last_char) return;
  int64_t first = text_left() + (shown_column(text, len, first_char) - from);
  int64_t last = text_left() + (shown_column(text, len, last_char) - from) - 1;
  if (first < text_left()) first = text_left();
  if (last > v.right - 1) last = v.right - 1;
  if (first > last) return;
  fill_cells_attr(int(first), row, int(last), row, v.bar_attr);
}

}  // namespace

void highlight_word(int row, int32_t line) {
  mark_word(row, line, 0, INT32_MAX, window_table[WIN_VIEWER].hoffset);
}

void highlight_word(int row, const ViewerRow& r, int64_t from) {
  if (viewer_wraps())
    mark_word(row, r.line, r.start, r.end, from);
  else
    mark_word(row, r.line, 0, INT32_MAX, from);
}
