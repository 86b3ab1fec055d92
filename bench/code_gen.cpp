// Writing generated code collections and their manifests.
#include "bench/code_gen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bench/collection_rng.h"

namespace {

using Rng = CollectionRng;

enum Lang { L_C, L_MASM, L_IDEAL, L_PASCAL, L_QBASIC, L_GWBASIC };

const char* const asm_lines[] = {
    "\tmov\tax, bx",      "\tpush\tcx",     "\tpop\tcx",        "\txor\tax, ax",
    "\tint\t21h",         "\tcmp\tal, 'A'", "\tjne\tshort $+4", "\tlodsb",
    "\tadd\tdx, [bx+si]", "\tfld\tst(1)",   "\tshl\tax, 1",     "\tmovzx\teax, byte ptr [si]",
};

struct Writer {
  const CodeSpec& spec;
  CodeManifest* m;
  Rng r;
  std::string text;
  int line = 0;
  std::string file;

  void put(const std::string& s) {
    text += s;
    text += '\n';
    ++line;
  }
  void def(const std::string& name, bool routine) {
    m->defs.push_back({name, file, line + 1, routine});
  }
  void call(const std::string& callee, const std::string& caller) {
    m->calls.push_back({callee, file, line + 1, caller});
  }
  void include(const std::string& name) { m->includes.push_back({file, line + 1, name}); }

  // A name with its letters' case changed at random: the languages that
  // fold case must still find it.
  std::string mixed_case(const std::string& s) {
    std::string o = s;
    for (char& c : o)
      if (r.below(3) == 0)
        c = char(c >= 'a' && c <= 'z' ? c - 32 : c >= 'A' && c <= 'Z' ? c + 32 : c);
    return o;
  }
};

std::string routine_name(Lang l, int file, int k) {
  char b[48];
  const char* prefix = l == L_C                      ? "c_fn"
                       : l == L_MASM || l == L_IDEAL ? "Asm_Proc"
                       : l == L_PASCAL               ? "PasProc"
                                                     : "BasSub";
  snprintf(b, sizeof b, "%s%d_%d", prefix, file, k);
  return b;
}

// The routine of the same language another file defines, to call.
std::string callee_of(Writer& w, const std::vector<Lang>& langs, int file, Lang l, bool* found) {
  const int n = int(langs.size());
  for (int tries = 0; tries < 8; ++tries) {
    const int f = w.r.below(n);
    const Lang g = langs[size_t(f)];
    const bool same = g == l || ((g == L_MASM || g == L_IDEAL) && (l == L_MASM || l == L_IDEAL)) ||
                      (g == L_QBASIC && l == L_QBASIC);
    if (f != file && same) {
      *found = true;
      return routine_name(g, f, w.r.below(w.spec.routines));
    }
  }
  *found = false;
  return {};
}

void write_asm(Writer& w, const std::vector<Lang>& langs, int i, bool ideal) {
  w.include("ASMDEFS.INC");
  w.put("\tINCLUDE ASMDEFS.INC");
  if (ideal) w.put("IDEAL");
  w.put("; Asm_Proc0_0 PROC in a comment is no definition");
  w.put("COMMENT #");
  w.put("Fake_Proc PROC NEAR");
  w.put("#");
  char b[160];
  snprintf(b, sizeof b, "Buffer%d", i);
  w.def(b, false);
  w.put(std::string(b) + "\tDB\t128 DUP (?)\t; data");
  snprintf(b, sizeof b, "Limit%d", i);
  w.def(b, false);
  w.put(std::string(b) + "\tEQU\t80");
  if (ideal) {
    snprintf(b, sizeof b, "SEGMENT Code%d", i);
  } else {
    snprintf(b, sizeof b, "Code%d SEGMENT", i);
  }
  w.def("Code" + std::to_string(i), false);
  w.put(b);
  for (int k = 0; k < w.spec.routines; ++k) {
    const std::string name = routine_name(langs[size_t(i)], i, k);
    const int form = k % 3;  // the dialect's own form, or the collection's macro
    w.def(name, true);
    if (form == 2)
      w.put("\tDefProc\t" + name + ", NEAR");
    else if (ideal)
      w.put("PROC " + name + " NEAR");
    else
      w.put(name + "\tPROC\tNEAR");
    for (int j = 0; j < w.spec.body_lines; ++j) {
      if (w.r.below(4) == 0) {
        bool found = false;
        const std::string callee = callee_of(w, langs, i, langs[size_t(i)], &found);
        if (found) {
          const std::string written = w.mixed_case(callee);
          w.call(written, name);
          w.put("\tcall\t" + written + "\t; " + name);
          continue;
        }
      }
      if (j == 1) {
        snprintf(b, sizeof b, "Loop%d_%d", i, k);
        w.def(b, false);
        w.put(std::string(b) + ":\tdec\tcx");
        continue;
      }
      if (j == 2) {
        w.put("\tdb\t'call Fake_Proc', 0");
        continue;
      }
      w.put(asm_lines[w.r.below(int(sizeof asm_lines / sizeof asm_lines[0]))]);
    }
    w.put("\tret");
    if (form == 2)
      w.put("\tEndProc\t" + name);
    else if (ideal)
      w.put("ENDP " + name);
    else
      w.put(name + "\tENDP");
  }
  if (ideal)
    w.put("ENDS");
  else
    w.put("Code" + std::to_string(i) + " ENDS");
  w.put("\tEND");
}

void write_c(Writer& w, const std::vector<Lang>& langs, int i) {
  w.include("COMMON.H");
  w.put("#include \"COMMON.H\"");
  w.include("stdio.h");
  w.put("#include <stdio.h>");
  w.put("/* c_fn0_0( in a comment is no call */");
  for (int k = 0; k < w.spec.routines; ++k) {
    const std::string name = routine_name(L_C, i, k);
    w.def(name, true);
    w.put("int " + name + "(int a)");
    w.put("{");
    for (int j = 0; j < w.spec.body_lines; ++j) {
      bool found = false;
      const std::string callee = w.r.below(3) == 0 ? callee_of(w, langs, i, L_C, &found) : "";
      if (found) {
        w.call(callee, name);
        w.put("\ta += " + callee + "(a);");
      } else {
        w.call("printf", name);
        w.put("\tprintf(\"c_fn%d(\\n\", a);");
      }
    }
    w.put("\treturn a;");
    w.put("}");
  }
  // Names that differ only in case are two names in C.
  const std::string upper = "Case" + std::to_string(i), lower = "case" + std::to_string(i);
  w.def(upper, true);
  w.put("int " + upper + "(void) { return 1; }");
  w.def(lower, true);
  w.put("int " + lower + "(void) { return " + upper + "(); }");
  w.m->calls.push_back({upper, w.file, w.line, lower});
}

void write_pascal(Writer& w, const std::vector<Lang>& langs, int i) {
  w.put("unit U" + std::to_string(i) + ";");
  w.put("interface");
  for (int k = 0; k < w.spec.routines; ++k)
    w.put("procedure " + routine_name(L_PASCAL, i, k) + "(a: integer);");
  w.put("implementation");
  w.include("PASDEFS.INC");
  w.put("{$I PASDEFS.INC}");
  w.put("{$I-} { a switch, no include }");
  for (int k = 0; k < w.spec.routines; ++k) {
    const std::string name = routine_name(L_PASCAL, i, k);
    w.def(name, true);
    w.put("procedure " + name + "(a: integer);");
    const std::string nested = "Nested" + std::to_string(i) + "_" + std::to_string(k);
    w.def(nested, true);
    w.put("  procedure " + nested + ";");
    w.put("  begin");
    w.put("    writeln('" + name + "');");
    w.put("  end;");
    w.put("var r: record case b: boolean of true: (x: integer); end;");
    w.put("begin");
    w.call(w.mixed_case(nested), name);
    w.put("  " + w.m->calls.back().callee + ";");
    for (int j = 0; j < w.spec.body_lines; ++j) {
      bool found = false;
      const std::string callee = w.r.below(3) == 0 ? callee_of(w, langs, i, L_PASCAL, &found) : "";
      if (found) {
        const std::string written = w.mixed_case(callee);
        w.call(written, name);
        w.put("  " + written + "(a);");
      } else {
        w.put("  case a of 1: a := a + 1; end;");
      }
    }
    w.put("end;");
  }
  w.put("end.");
}

void write_qbasic(Writer& w, const std::vector<Lang>& langs, int i) {
  w.include("BASDEFS.BI");
  w.put("'$INCLUDE: 'BASDEFS.BI'");
  for (int k = 0; k < w.spec.routines; ++k)
    w.put("DECLARE SUB " + routine_name(L_QBASIC, i, k) + " (x)");
  for (int k = 0; k < w.spec.routines; ++k) {
    const std::string name = routine_name(L_QBASIC, i, k);
    w.def(name, true);
    w.put("SUB " + name + " (x)");
    for (int j = 0; j < w.spec.body_lines; ++j) {
      bool found = false;
      const std::string callee = w.r.below(3) == 0 ? callee_of(w, langs, i, L_QBASIC, &found) : "";
      if (found) {
        const std::string written = w.mixed_case(callee);
        w.call(written, name);
        w.put("  CALL " + written + "(x)");
      } else {
        w.put("  PRINT \"BasSub0_0\"; x");
      }
    }
    w.put("END SUB");
  }
}

void write_gwbasic(Writer& w, int i) {
  (void)i;
  w.put("10 PRINT \"START\"");
  w.call("1000", "");
  w.put("20 GOSUB 1000");
  w.call("2000", "");
  w.put("30 ON X GOSUB 2000, 1000");
  w.m->calls.push_back({"1000", w.file, w.line, ""});
  w.put("40 END");
  w.def("1000", true);
  w.put("1000 REM the first subroutine");
  w.put("1010 PRINT X");
  w.put("1020 RETURN");
  w.def("2000", true);
  w.put("2000 X = X + 1");
  w.call("1000", "2000");
  w.put("2010 GOSUB 1000: RETURN");
}

bool write_file(const std::string& path, const std::string& text, std::string* error) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) {
    if (error != nullptr) *error = path + ": " + strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool generate_code_collection(const std::string& dir, const CodeSpec& spec, CodeManifest* m,
                              std::string* error) {
  *m = CodeManifest();
  std::vector<Lang> langs;
  for (int i = 0; i < spec.files; ++i) {
    if (spec.mix == CODE_ASSEMBLY) {
      langs.push_back(i % 2 == 0 ? L_MASM : L_IDEAL);
    } else {
      static const Lang turn[] = {L_C, L_MASM, L_PASCAL, L_QBASIC, L_IDEAL, L_GWBASIC};
      langs.push_back(turn[i % 6]);
    }
  }
  Writer w{spec, m, Rng(spec.seed), {}, 0, {}};
  auto start = [&](const std::string& name) {
    w.text.clear();
    w.line = 0;
    w.file = name;
    m->files.push_back(name);
  };
  // The include files: the assembly's own definition macros among them.
  start("ASMDEFS.INC");
  w.def("DefProc", false);
  w.put("DefProc\tMACRO\tpname, dist");
  w.put("\tPUBLIC\tpname");
  w.put("pname\tPROC\tdist");
  w.put("\tENDM");
  w.def("EndProc", false);
  w.put("EndProc\tMACRO\tpname");
  w.put("pname\tENDP");
  w.put("\tENDM");
  w.def("STACK_SIZE", false);
  w.put("STACK_SIZE\t=\t512");
  if (!write_file(dir + "/" + w.file, w.text, error)) return false;
  if (spec.mix == CODE_MIXED) {
    start("COMMON.H");
    w.put("int c_fn0_0(int a);");
    if (!write_file(dir + "/" + w.file, w.text, error)) return false;
    start("PASDEFS.INC");
    w.put("const MaxItems = 10;");
    w.put("type TItem = record a, b: integer; end;");
    if (!write_file(dir + "/" + w.file, w.text, error)) return false;
    start("BASDEFS.BI");
    w.put("CONST MAXITEMS = 10");
    if (!write_file(dir + "/" + w.file, w.text, error)) return false;
  }
  for (int i = 0; i < spec.files; ++i) {
    static const char* const ext[] = {".C", ".ASM", ".ASM", ".PAS", ".BAS", ".BAS"};
    char name[16];
    snprintf(name, sizeof name, "F%04d%s", i, ext[langs[size_t(i)]]);
    start(name);
    switch (langs[size_t(i)]) {
      case L_C: write_c(w, langs, i); break;
      case L_MASM: write_asm(w, langs, i, false); break;
      case L_IDEAL: write_asm(w, langs, i, true); break;
      case L_PASCAL: write_pascal(w, langs, i); break;
      case L_QBASIC: write_qbasic(w, langs, i); break;
      case L_GWBASIC: write_gwbasic(w, i); break;
    }
    if (!write_file(dir + "/" + w.file, w.text, error)) return false;
  }
  std::string index =
      "| +++ Generated code\n| ~~~ Four languages\n|NOTES:\n| notes\n\n/****/\n   "
      "Code\n/****/\n/====/\n   All\n/====/\n";
  for (const std::string& f : m->files) index += "* " + f + "   a file\n";
  return write_file(dir + "/KORVELTA.NDX", index, error);
}
