#pragma once
// What one file gives the code table: its definitions with their extents,
// the calls, the includes and, for the languages where a call is any
// mention of a known procedure, the words that may be one. The scanners of
// each language and the ctags reader fill it; the table merges the files.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "xref/xref_language.h"

enum XrefKind : uint8_t {
  KIND_FUNCTION,    // C function, Pascal function, BASIC FUNCTION
  KIND_PROCEDURE,   // assembly PROC, Pascal procedure, BASIC SUB
  KIND_SUBROUTINE,  // a BASIC line or label that GOSUB goes to
  KIND_LABEL,
  KIND_MACRO,
  KIND_DATA,      // variables, DB/DW/... data
  KIND_CONSTANT,  // EQU, =, enumerators, CONST
  KIND_TYPE,      // struct, union, typedef, STRUC, RECORD
  KIND_SEGMENT,
  KIND_MEMBER,
  KIND_LINE,  // a line number of line-numbered BASIC
  KIND_OTHER,
};

// Whether a definition of the kind has an extent that lines stand in.
inline bool kind_is_routine(XrefKind k) {
  return k == KIND_FUNCTION || k == KIND_PROCEDURE || k == KIND_SUBROUTINE;
}

// The kind's name, as ctags writes kinds in a tags file.
const char* kind_label(XrefKind k);

struct ScanDef {
  std::string name;
  int32_t line = 0;  // the file's line, from 1
  int32_t end = 0;   // the last line of a routine's extent; 0 none
  XrefKind kind = KIND_OTHER;
};

struct ScanRef {
  std::string name;
  int32_t line = 0;
};

// An assembly line whose first word is no reserved word or definition
// keyword: perhaps a macro of the collection, its arguments after it.
struct AsmMacroUse {
  std::string macro;
  std::vector<std::string> args;
  int32_t line = 0;
};

// A macro the assembly defines, and what its body does with its
// parameters: the index of the parameter named as a PROC, a label or an
// ENDP; -1 none.
struct AsmMacroDef {
  std::string name;
  int proc_param = -1;
  int label_param = -1;
  int endp_param = -1;
  bool ends_proc = false;  // an ENDP without a parameter
};

struct FileScan {
  XrefLanguage lang = LANG_NONE;
  std::vector<ScanDef> defs;
  std::vector<ScanRef> calls;     // C: NAME(, assembly: CALL NAME, BASIC: GOSUB N
  std::vector<ScanRef> words;     // Pascal and BASIC: every identifier, once a line
  std::vector<ScanRef> includes;  // the file's name as written (quotes and folders taken off)
  // Pascal and BASIC: the routines' extents as the scanner saw them, to
  // give ctags' definitions their end lines.
  std::vector<ScanDef> extents;
  // Assembly: the ENDP lines (name empty when none is given), the macro
  // definitions and the lines that may use one.
  std::vector<ScanRef> proc_ends;
  std::vector<AsmMacroDef> macro_defs;
  std::vector<AsmMacroUse> macro_uses;
  std::vector<int32_t> returns;  // BASIC: the lines with a RETURN
  bool ctags_failed = false;     // ctags did not answer for this file
};

// The line of text that begins at *pos, without its LF; *pos moves past it.
inline std::string_view next_line(const char* text, size_t size, size_t* pos) {
  const char* nl = static_cast<const char*>(memchr(text + *pos, '\n', size - *pos));
  const size_t end = nl != nullptr ? size_t(nl - text) : size;
  const std::string_view s(text + *pos, end - *pos);
  *pos = end + 1;
  return s;
}

// The base of an included file's name as written: folders, quotes and
// angle brackets taken off.
std::string include_base_name(const char* s, size_t n);

// The scanners, one a language, each over a file's text (the bytes before
// its Ctrl-Z, lines ending in LF, a CR before it dropped).
void scan_c(const char* text, size_t size, FileScan* out);
void scan_asm(const char* text, size_t size, FileScan* out);
void scan_pascal(const char* text, size_t size, FileScan* out);
void scan_basic(const char* text, size_t size, FileScan* out);
