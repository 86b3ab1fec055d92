#pragma once
// The code table of a collection: every definition (where, its kind, a
// routine's extent), every call the text shows and every include, and the
// queries over it. Files are told by their index in the list of names the
// table was built from (the outline's Files lines); lines are the file's
// own, from 1.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xref/file_scan.h"
#include "xref/xref_language.h"

struct XrefDef {
  int32_t name;  // index in spellings
  int32_t file;
  int32_t line;
  int32_t end;  // a routine's last line; 0 for other kinds
  XrefKind kind;
  XrefLanguage lang;
};

struct XrefCall {
  int32_t name;  // the called name as written
  int32_t file;
  int32_t line;
  int32_t caller;  // the routine the call stands in (a definition), -1 none
};

struct XrefInclude {
  int32_t name;  // the included file's base name as written
  int32_t file;
  int32_t line;
};

struct XrefTable {
  std::vector<std::string> spellings;  // every name as written, once
  // Each name folded (A to Z only) to the spellings that fold to it.
  std::unordered_map<std::string, std::vector<int32_t>> folded;
  std::vector<XrefDef> defs;                  // in file order, then by line
  std::vector<std::vector<int32_t>> defs_of;  // per spelling, its definitions
  std::vector<XrefCall> calls;                // in file order, then by line
  std::vector<XrefInclude> includes;          // in file order, then by line
  std::vector<XrefLanguage> file_lang;        // per file; LANG_NONE for no source
  // Per file, the routines (definitions with an extent) by first line, and
  // for assembly the labels, which a line outside every PROC stands under.
  std::vector<int32_t> routine_first, routines;
  std::vector<int32_t> label_first, labels;
  // Why some definitions are missing: ctags not found, or not answering
  // for some files. Empty when nothing is missing.
  std::string problem;
  int32_t ctags_failed_files = 0;
};

// One line a query answers: the file, the line, the definition the line
// is (definitions) or the call's callee or caller's definition, and the
// routine the line stands in (-1 none).
struct XrefHit {
  int32_t file;
  int32_t line;
  int32_t def;
  int32_t function;
};

// The name of a definition.
const std::string& xref_def_name(const XrefTable& t, int32_t def);

// The routine that line of file stands in, innermost first: -1 none.
int32_t xref_enclosing(const XrefTable& t, int32_t file, int32_t line);

// Whether name is a spelling of the definition's name under the rule of
// the file's language (C and C++ exactly, the others folded).
bool xref_name_matches(const XrefTable& t, int32_t spelling, XrefLanguage lang,
                       std::string_view name);

// 1: the definitions of name. 3: the calls of name, each in its caller.
// 4: the calls inside the routines named name. 5: the include lines that
// name the file (its base name, folded). 6: the definitions whose name
// holds text (folded, in every language). All in file order, then by line.
std::vector<XrefHit> xref_definitions(const XrefTable& t, std::string_view name);
std::vector<XrefHit> xref_callers(const XrefTable& t, std::string_view name);
std::vector<XrefHit> xref_callees(const XrefTable& t, std::string_view name);
std::vector<XrefHit> xref_includers(const XrefTable& t, std::string_view file_name);
std::vector<XrefHit> xref_definitions_containing(const XrefTable& t, std::string_view text);

// 2, uses: given a line of the whole-word hit list of name found without
// regard to case, whether it is a use: in a C file the name stands there
// in its own case, and the line is no definition of it. line is the file's
// own (from 1): the hit list read with whole_files set, whose lines are
// the file's lines.
bool xref_use_kept(const XrefTable& t, std::string_view name, int32_t file, int32_t line,
                   const char* text, size_t length);

// Makes the table from every file's scan (scans[k] for file k).
void xref_merge(std::vector<FileScan>& scans, XrefTable* t);

// The bytes of the table's arrays and strings, roughly.
size_t xref_memory(const XrefTable& t);
