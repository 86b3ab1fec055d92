// A file's language from its extension, and the .INC files told apart.
#include "xref/xref_language.h"

#include <cstring>
#include <initializer_list>

#include "collection/ascii_fold.h"
#include "xref/asm_words.h"
#include "xref/file_scan.h"

namespace {

struct Extension {
  const char* ext;  // folded, without the dot
  XrefLanguage lang;
};
// Matched whole against the folded extension, so the order does not matter. Entries must be lower
// case and at most four characters, or language_of_name cannot reach them.
const Extension extensions[] = {
    {"c", LANG_C},        {"h", LANG_C},       {"cpp", LANG_CPP},    {"cxx", LANG_CPP},
    {"hpp", LANG_CPP},    {"asm", LANG_ASM},   {"a86", LANG_ASM},    {"mac", LANG_ASM},
    {"pas", LANG_PASCAL}, {"pp", LANG_PASCAL}, {"dpr", LANG_PASCAL}, {"bas", LANG_BASIC},
    {"bi", LANG_BASIC},   {"bm", LANG_BASIC},  {"inc", LANG_INC},
};

// Takes in the signs that assembler names and directives use. As the dot belongs to a word, a
// directive such as .model is read whole.
bool word_char(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '@' || c == '$' || c == '?' || c == '%';
}

bool starts_with_folded(const char* s, size_t n, const char* word);

// A reserved word of the assembler that is no keyword of Pascal as well.
bool asm_only_word(const char* s, size_t n) {
  if (n == 0 || !asm_reserved_word(s, n)) return false;
  // Words both languages use prove nothing about a file. The length must match exactly, so "end"
  // does not rule out "endp".
  for (const char* kw : {"if", "else", "for", "while", "repeat", "end", "and", "or", "not", "mod",
                         "in", "shl", "shr", "xor", "label", "record", "type", "const", "div"})
    if (strlen(kw) == n && starts_with_folded(s, n, kw)) return false;
  return true;
}

// Word must be given in lower case, as only s is folded. The character after it must not continue
// a word: "var" fits "var x" but not "variable".
bool starts_with_folded(const char* s, size_t n, const char* word) {
  const size_t w = strlen(word);
  if (n < w) return false;
  for (size_t i = 0; i < w; ++i)
    if (ascii_lower(uint8_t(s[i])) != uint8_t(word[i])) return false;
  return n == w || !word_char(uint8_t(s[w]));
}

}  // namespace

XrefLanguage language_of_name(const char* name) {
  const char* dot = strrchr(name, '.');
  // At most four characters pass, which with the closing zero just fill ext. A name with no dot,
  // or with nothing after its last one, has no language.
  if (dot == nullptr || dot[1] == '\0' || strlen(dot + 1) > 4) return LANG_NONE;
  char ext[5] = {};
  for (size_t i = 0; dot[1 + i] != '\0'; ++i) ext[i] = char(ascii_lower(uint8_t(dot[1 + i])));
  for (const Extension& e : extensions)
    if (strcmp(ext, e.ext) == 0) return e.lang;
  return LANG_NONE;
}

// Weighs the text line by line, leading blanks skipped. A line may add to both counts, and a
// Pascal line can score twice, once for its keyword and once for an assignment.
XrefLanguage language_of_inc(const char* text, size_t size, bool pascal_collection) {
  long asm_marks = 0, pascal_marks = 0;
  for (size_t i = 0; i < size;) {
    std::string_view line = next_line(text, size, &i);
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    const char* s = line.data();
    const size_t n = line.size();
    if (n > 0) {
      if (s[0] == ';') {
        ++asm_marks;
      } else if (s[0] == '{' || (n > 1 && s[0] == '(' && s[1] == '*')) {
        ++pascal_marks;
      } else {
        for (const char* kw : {"begin", "end;", "end.", "procedure", "function", "var", "type",
                               "const", "uses", "unit", "interface", "implementation"})
          if (starts_with_folded(s, n, kw)) {
            ++pascal_marks;
            break;
          }
        // Two words are tried because a name may stand before the directive: in "buf db 10" the
        // first ends at 3 and the second, "db", spans 4 to 6. The line gives one assembly mark
        // even if both words qualify.
        size_t w = 0;
        while (w < n && word_char(uint8_t(s[w]))) ++w;
        size_t q = w;
        while (q < n && (s[q] == ' ' || s[q] == '\t')) ++q;
        size_t w2 = q;
        while (w2 < n && word_char(uint8_t(s[w2]))) ++w2;
        if (asm_only_word(s, w) || asm_only_word(s + q, w2 - q)) ++asm_marks;
        if (memmem(s, n, ":=", 2) != nullptr) ++pascal_marks;
      }
    }
  }
  // A tie, which includes a text with no marks or no bytes, is settled by the collection.
  if (asm_marks != pascal_marks) return asm_marks > pascal_marks ? LANG_ASM : LANG_PASCAL;
  return pascal_collection ? LANG_PASCAL : LANG_ASM;
}

// On null Worker::ctags_defs returns before it sets ctags_wanted, so a tree of assembly alone gets
// no message about ctags.
const char* language_ctags_name(XrefLanguage lang) {
  switch (lang) {
    case LANG_C: return "C";
    case LANG_CPP: return "C++";
    case LANG_PASCAL: return "Pascal";
    case LANG_BASIC: return "Basic";
    default: return nullptr;
  }
}

const char* language_label(XrefLanguage lang) {
  switch (lang) {
    case LANG_C: return "C";
    case LANG_CPP: return "C++";
    case LANG_ASM: return "assembly";
    case LANG_PASCAL: return "Pascal";
    case LANG_BASIC: return "BASIC";
    case LANG_INC: return "include";
    case LANG_NONE: break;
  }
  return "text";
}
