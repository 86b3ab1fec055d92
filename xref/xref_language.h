#pragma once
// The language of a source file, told from its name as DOS names it: the
// extension folded to one case, since ctags maps only some of the usual
// lower-case spellings and none of the capitals of a DOS tree.
#include <cstddef>
#include <cstdint>

enum XrefLanguage : uint8_t {
  LANG_NONE,  // not a source file of a language the table knows
  LANG_C,
  LANG_CPP,
  LANG_ASM,
  LANG_PASCAL,
  LANG_BASIC,
  LANG_INC,  // .INC: assembly or Pascal, told from the file's text (language_of_inc)
};

// The language of a file named name (its extension, case folded).
XrefLanguage language_of_name(const char* name);

// .INC files are included by both assembly and Turbo Pascal sources: the
// one whose marks the text shows more of (lines that begin with a mnemonic
// or a directive, or with a Pascal keyword, an assignment or a brace
// comment); a tie goes to pascal_collection (more .PAS than .ASM files).
XrefLanguage language_of_inc(const char* text, size_t size, bool pascal_collection);

// Names compare without regard to case (A to Z only) in every language
// but C and C++ (MASM, Turbo Pascal and QuickBASIC fold them).
inline bool language_folds_case(XrefLanguage lang) { return lang != LANG_C && lang != LANG_CPP; }

// The name ctags gives the language (--language-force); null for the ones
// the table reads itself.
const char* language_ctags_name(XrefLanguage lang);

// The language's name for messages and the tags file.
const char* language_label(XrefLanguage lang);
