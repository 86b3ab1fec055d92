// BASIC, line-numbered (GW-BASIC) or not (QuickBASIC): the numbered lines
// as definitions, GOSUB's targets as calls, SUB and FUNCTION extents, the
// $INCLUDE metacommand, the lines with a RETURN and the identifiers that
// may call a SUB. Strings and comments (' and REM) passed over.
#include <cstring>
#include <string_view>

#include "collection/ascii_fold.h"
#include "xref/file_scan.h"
#include "xref/folded_words.h"

namespace {

bool ident_start(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool ident_char(uint8_t c) {
  return ident_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '_';
}
bool digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool type_suffix(uint8_t c) { return c == '%' || c == '&' || c == '!' || c == '#' || c == '$'; }

// A comment's $INCLUDE: 'FILE' metacommand.
void metacommand(std::string_view c, int32_t line, FileScan* out) {
  for (size_t p = 0; p + 8 <= c.size(); ++p) {
    if (c[p] != '$' || !word_is(c.substr(p + 1, 7), "include")) continue;
    size_t q = p + 8;
    while (q < c.size() && (c[q] == ' ' || c[q] == '\t' || c[q] == ':')) ++q;
    const std::string base = include_base_name(c.data() + q, c.size() - q);
    if (!base.empty()) out->includes.push_back({base, line});
    return;
  }
}

}  // namespace

void scan_basic(const char* text, size_t size, FileScan* out) {
  int32_t line = 0;
  std::vector<std::string_view> words;  // the line's words, in order
  for (size_t pos = 0; pos < size;) {
    const std::string_view s = next_line(text, size, &pos);
    ++line;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size() && digit(uint8_t(s[i]))) {
      const size_t b = i;
      while (i < s.size() && digit(uint8_t(s[i]))) ++i;
      std::string number(s.substr(b, i - b));
      while (number.size() > 1 && number[0] == '0') number.erase(0, 1);
      out->defs.push_back({number, line, 0, KIND_LINE});
    }
    words.clear();
    bool gosub = false;     // the numbers after GOSUB (ON x GOSUB a, b) are its targets
    bool statement = true;  // the next word begins a statement
    bool declare = false;   // DECLARE SUB, END SUB, EXIT SUB: no header
    while (i < s.size()) {
      const uint8_t c = uint8_t(s[i]);
      if (c == '"') {
        ++i;
        while (i < s.size() && s[i] != '"') ++i;
        ++i;
        gosub = false;
        continue;
      }
      if (c == '\'') {
        metacommand(s.substr(i + 1), line, out);
        break;
      }
      if (c == ':') {
        statement = true;
        declare = false;
        gosub = false;
        ++i;
        continue;
      }
      if (digit(c)) {
        const size_t b = i;
        while (i < s.size() && (digit(uint8_t(s[i])) || s[i] == '.')) ++i;
        if (gosub) {
          std::string number(s.substr(b, i - b));
          while (number.size() > 1 && number[0] == '0') number.erase(0, 1);
          out->calls.push_back({number, line});
        }
        continue;
      }
      if (!ident_start(c)) {
        if (c != ',' && c != ' ' && c != '\t') gosub = false;
        ++i;
        continue;
      }
      const size_t b = i;
      while (i < s.size() && ident_char(uint8_t(s[i]))) ++i;
      const std::string_view w = s.substr(b, i - b);
      if (i < s.size() && type_suffix(uint8_t(s[i]))) ++i;
      if (word_is(w, "rem")) {
        metacommand(s.substr(i), line, out);
        break;
      }
      const bool first = statement;
      statement = false;
      if (word_is(w, "gosub")) {
        gosub = true;
        continue;
      }
      if (gosub) {  // GOSUB label
        out->calls.push_back({std::string(w), line});
        gosub = false;
        continue;
      }
      if (word_is(w, "return")) out->returns.push_back(line);
      if (word_is(w, "declare") || word_is(w, "end") || word_is(w, "exit")) {
        if (word_is(w, "end") && !declare) {
          size_t p = i;
          while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
          size_t q = p;
          while (q < s.size() && ident_char(uint8_t(s[q]))) ++q;
          const std::string_view k = s.substr(p, q - p);
          if (word_is(k, "sub") || word_is(k, "function")) {
            // Closes the routine opened last.
            for (size_t e = out->extents.size(); e-- > 0;)
              if (out->extents[e].end == 0) {
                out->extents[e].end = line;
                break;
              }
          }
        }
        declare = true;
        continue;
      }
      if (first && !declare && (word_is(w, "sub") || word_is(w, "function"))) {
        size_t p = i;
        while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
        size_t q = p;
        while (q < s.size() && ident_char(uint8_t(s[q]))) ++q;
        if (q > p)
          out->extents.push_back({std::string(s.substr(p, q - p)), line, 0,
                                  word_is(w, "sub") ? KIND_PROCEDURE : KIND_FUNCTION});
        i = q;
        if (i < s.size() && type_suffix(uint8_t(s[i]))) ++i;
        continue;
      }
      if (declare) continue;  // DECLARE SUB NAME declares, it does not call
      bool seen = false;
      for (std::string_view x : words) seen = seen || x == w;
      if (!seen) {
        words.push_back(w);
        out->words.push_back({std::string(w), line});
      }
    }
  }
  // A routine with no END runs to the end of the file.
  for (ScanDef& e : out->extents)
    if (e.end == 0) e.end = line;
}
