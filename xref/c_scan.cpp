// C and C++: the calls (a name followed by '(') and the #include lines;
// comments, strings and the other preprocessor lines passed over. The
// definitions come from ctags.
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "xref/file_scan.h"

namespace {

// Goes through the text once with a single index. Each turn of scan_c's loop takes one whole item,
// be it a comment, a string, a number or a word, so nothing inside a comment can start an item of
// its own. The line number, the start-of-line flag and the preprocessor flag carry over between
// items, and what is found is appended to the caller's FileScan. include_base_name cuts an
// include's operand down to the bare file name.
bool ident_start(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ident_char(uint8_t c) { return ident_start(c) || (c >= '0' && c <= '9'); }

// Words followed by '(' that are no call.
bool c_keyword(std::string_view w) {
  // Type names and calling conventions stand here because a declarator may open right after them:
  // int (*f)(void) must not record int.
  static const std::unordered_set<std::string_view> words = {
      "if",     "while",    "for",      "switch",  "return",  "sizeof",        "do",
      "else",   "case",     "goto",     "defined", "typeof",  "__attribute__", "asm",
      "__asm",  "_asm",     "alignof",  "_Pragma", "catch",   "throw",         "new",
      "delete", "operator", "decltype", "int",     "char",    "long",          "short",
      "void",   "unsigned", "signed",   "float",   "double",  "far",           "near",
      "huge",   "_far",     "_near",    "__far",   "__near",  "interrupt",     "cdecl",
      "pascal", "_cdecl",   "_pascal",  "__cdecl", "__pascal"};
  return words.count(w) != 0;
}

}  // namespace

std::string include_base_name(const char* s, size_t n) {
  size_t b = 0, e = n;
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  // What follows the closing mark is cut off: <sys/stat.h> // x ends at the '>'. With no closing
  // mark, the trimmed rest is taken.
  if (b < e && (s[b] == '"' || s[b] == '\'' || s[b] == '<')) {
    const char close = s[b] == '<' ? '>' : s[b];
    ++b;
    const void* q = memchr(s + b, close, e - b);
    if (q != nullptr) e = size_t(static_cast<const char*>(q) - s);
  }
  size_t base = b;
  // <sys/stat.h> gives stat.h. A name ending in a separator gives an empty string, which scan_c
  // drops.
  for (size_t i = b; i < e; ++i)
    if (s[i] == '/' || s[i] == '\\' || s[i] == ':') base = i + 1;
  return std::string(s + base, e - base);
}

void scan_c(const char* text, size_t size, FileScan* out) {
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  int32_t line = 1;
  bool line_start = true;  // nothing but blanks yet on this line
  bool pp_line = false;    // a preprocessor line (and its continuations)
  size_t i = 0;
  while (i < size) {
    const uint8_t c = t[i];
    if (c == '\n') {
      ++line;
      line_start = true;
      // A backslash just before the LF or CR LF keeps the flag, so the later lines of a long
      // #define record no calls either.
      if (!(i > 0 && t[i - 1] == '\\') && !(i > 1 && t[i - 1] == '\r' && t[i - 2] == '\\'))
        pp_line = false;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < size && t[i + 1] == '*') {
      i += 2;
      while (i < size && !(t[i] == '*' && i + 1 < size && t[i + 1] == '/')) {
        if (t[i] == '\n') ++line;
        ++i;
      }
      i += 2;
      continue;
    }
    if (c == '/' && i + 1 < size && t[i + 1] == '/') {
      while (i < size && t[i] != '\n') ++i;
      continue;
    }
    // Taken only past the blank and comment branches, so a # after a comment still counts as first
    // on its line.
    const bool was_start = line_start;
    line_start = false;
    if (c == '"' || c == '\'') {
      ++i;
      while (i < size && t[i] != c && t[i] != '\n') i += t[i] == '\\' && i + 1 < size ? 2 : 1;
      if (i < size && t[i] == c) ++i;
      continue;
    }
    if (c == '#' && was_start) {
      pp_line = true;
      size_t p = i + 1;
      while (p < size && (t[p] == ' ' || t[p] == '\t')) ++p;
      size_t w = p;
      while (w < size && ident_char(t[w])) ++w;
      if (std::string_view(text + p, w - p) == "include") {
        size_t e = w;
        while (e < size && t[e] != '\n') ++e;
        const std::string base = include_base_name(text + w, e - w);
        if (!base.empty()) out->includes.push_back({base, line});
        i = e;
        continue;
      }
      i = w;
      continue;
    }
    // Suffixes and hex digits go with the number; otherwise 0x1F would leave x1F to be read as a
    // word.
    if (c >= '0' && c <= '9') {
      while (i < size && (ident_char(t[i]) || t[i] == '.')) ++i;
      continue;
    }
    if (ident_start(c)) {
      const size_t b = i;
      while (i < size && ident_char(t[i])) ++i;
      if (pp_line) continue;
      // p looks ahead within the line only; a '(' on the next line makes no call.
      size_t p = i;
      while (p < size && (t[p] == ' ' || t[p] == '\t')) ++p;
      if (p < size && t[p] == '(') {
        const std::string_view w(text + b, i - b);
        if (!c_keyword(w)) out->calls.push_back({std::string(w), line});
      }
      continue;
    }
    ++i;
  }
}
