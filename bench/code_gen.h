#pragma once
// Generated collections of code in the four languages the code table reads
// (C, assembly in MASM and TASM Ideal form, Turbo Pascal, BASIC with and
// without line numbers), and what they define, call and include, so that a
// test can check the table against it and a benchmark can time it.
#include <cstdint>
#include <string>
#include <vector>

enum CodeMix : uint8_t {
  CODE_MIXED,     // the four languages in turn
  CODE_ASSEMBLY,  // assembly only, both dialects
};

struct CodeSpec {
  uint64_t seed = 1;
  int files = 48;      // source files, the include files besides them
  int routines = 4;    // routines a file defines
  int body_lines = 8;  // lines of a routine's body
  CodeMix mix = CODE_MIXED;
};

struct CodeDef {
  std::string name, file;
  int line;
  bool routine;  // a procedure or function (else data, a constant, a macro...)
};
struct CodeCall {
  std::string callee;  // as written at the call
  std::string file;
  int line;
  std::string caller;  // the routine the call stands in
};
struct CodeInclude {
  std::string file;
  int line;
  std::string included;
};
struct CodeManifest {
  std::vector<std::string> files;  // in index order
  std::vector<CodeDef> defs;
  std::vector<CodeCall> calls;
  std::vector<CodeInclude> includes;
};

// Writes dir/KORVELTA.NDX and the files; false with a message on a write
// error. The manifest tells what was written.
bool generate_code_collection(const std::string& dir, const CodeSpec& spec, CodeManifest* manifest,
                              std::string* error);
