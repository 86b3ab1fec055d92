// The scanners of each language on small texts: what they take for a
// definition, a call, an include and an extent, and what they pass over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "xref/file_scan.h"
#include "xref/json_flat.h"
#include "xref/xref_language.h"
#include "xref/xref_table.h"

namespace {

std::string defs_of(const FileScan& s) {
  std::string out;
  for (const ScanDef& d : s.defs)
    out += d.name + "@" + std::to_string(d.line) + ":" + kind_label(d.kind) + " ";
  return out;
}
std::string refs_of(const std::vector<ScanRef>& refs) {
  std::string out;
  for (const ScanRef& r : refs) out += r.name + "@" + std::to_string(r.line) + " ";
  return out;
}

FileScan asm_scan(const std::string& text) {
  FileScan s;
  s.lang = LANG_ASM;
  scan_asm(text.data(), text.size(), &s);
  return s;
}

TEST(XrefAsmScan, DefinitionsOfBothDialects) {
  const struct {
    const char* text;
    const char* defs;
  } cases[] = {
      {"Start PROC NEAR\n", "Start@1:procedure "},
      {"PROC Start NEAR\n", "Start@1:procedure "},
      {"Start:\tmov ax, bx\n", "Start@1:label "},
      {"Far_One::\n", "Far_One@1:label "},
      {"Here LABEL BYTE\n", "Here@1:label "},
      {"LABEL Here BYTE\n", "Here@1:label "},
      {"Max EQU 80\n", "Max@1:constant "},
      {"Max = 80\n", "Max@1:constant "},
      {"Buf DB 10 DUP (?)\nW DW 0\nD DD 0\nQ DQ 0\nT DT 0\nF DF 0\n",
       "Buf@1:variable W@2:variable D@3:variable Q@4:variable T@5:variable F@6:variable "},
      {"Mac MACRO a, b\n mov ax, a\nENDM\n", "Mac@1:macro "},
      {"MACRO Mac a\nENDM\n", "Mac@1:macro "},
      {"CODE SEGMENT PUBLIC 'CODE'\nCODE ENDS\n", "CODE@1:segment "},
      {"SEGMENT Code2\nENDS\n", "Code2@1:segment "},
      {"Rec STRUC\nfield DW ?\nRec ENDS\n", "Rec@1:type field@2:variable "},
      {"STRUC Rec2\nENDS\n", "Rec2@1:type "},
      // never a mnemonic, a register or a directive
      {"mov ax, bx\nMOV: nop\nAX DW 0\n\tcall\tdx\n.MODEL small\n", ""},
      // comments and strings
      {"; Fake PROC\n\tdb 'Fake2 PROC', 0\nCOMMENT *\nFake3 PROC\n*\nReal PROC\n",
       "Real@6:procedure "},
      {"COMMENT % one line % Real2 EQU 1\nReal3 EQU 2\n", "Real3@2:constant "},
      // TASM's local labels are no names
      {"@@loop: dec cx\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(defs_of(asm_scan(c.text)), c.defs) << c.text;
}

TEST(XrefAsmScan, CallsIncludesAndEnds) {
  const FileScan s = asm_scan(
      "\tINCLUDE ..\\INC\\DOSSYM.INC\n"
      "include macros.inc ; the macros\n"
      "One PROC\n"
      "\tcall Two\n"
      "\tcall near ptr Three\n"
      "\tcall far Four\n"
      "\tcall word ptr [bx]\n"
      "\tcall cs:[bx]\n"
      "lbl:\tCALL Five\n"
      "One ENDP\n"
      "ENDP\n");
  EXPECT_EQ(refs_of(s.includes), "DOSSYM.INC@1 macros.inc@2 ");
  EXPECT_EQ(refs_of(s.calls), "Two@4 Three@5 Four@6 Five@9 ");
  EXPECT_EQ(refs_of(s.proc_ends), "One@10 @11 ");
}

TEST(XrefAsmScan, MacrosThatDefineProcedures) {
  const FileScan s = asm_scan(
      "Procedure MACRO name, dist\n"
      "\tPUBLIC name\n"
      "name PROC dist\n"
      "ENDM\n"
      "EndProc MACRO name\n"
      "name ENDP\n"
      "ENDM\n"
      "Entry MACRO where\n"
      "&where&:\n"
      "ENDM\n"
      "MACRO IdealProc pname\n"
      "PROC pname\n"
      "ENDM\n"
      "Procedure Validate_Target_Drive,NEAR\n");
  ASSERT_EQ(s.macro_defs.size(), 4u);
  EXPECT_EQ(s.macro_defs[0].proc_param, 0);
  EXPECT_EQ(s.macro_defs[1].endp_param, 0);
  EXPECT_EQ(s.macro_defs[2].label_param, 0);
  EXPECT_EQ(s.macro_defs[3].proc_param, 0);
  ASSERT_EQ(s.macro_uses.size(), 1u);
  EXPECT_EQ(s.macro_uses[0].macro, "Procedure");
  EXPECT_EQ(s.macro_uses[0].args, (std::vector<std::string>{"Validate_Target_Drive", "NEAR"}));
  // The macros' own bodies define nothing.
  EXPECT_EQ(defs_of(s), "Procedure@1:macro EndProc@5:macro Entry@8:macro IdealProc@11:macro ");
}

TEST(XrefAsmScan, TheTableResolvesMacroDefinitionsAcrossFiles) {
  std::vector<FileScan> scans(2);
  scans[0] =
      asm_scan("Procedure MACRO name\nname PROC NEAR\nENDM\nEndProc MACRO name\nname ENDP\nENDM\n");
  scans[1] = asm_scan(
      "Point STRUC\nx DW ?\nPoint ENDS\n"
      "Origin Point <0>\n"
      "Other Unknown <0>\n"
      "Procedure Outer\n"
      "\tcall Inner\n"
      "EndProc Outer\n"
      "Inner PROC\n"
      "\tret\n"
      "Inner ENDP\n"
      "\tcall Outer\n");
  XrefTable t;
  xref_merge(scans, &t);
  const std::vector<XrefHit> outer = xref_definitions(t, "OUTER");
  ASSERT_EQ(outer.size(), 1u);
  EXPECT_EQ(outer[0].file, 1);
  EXPECT_EQ(outer[0].line, 6);
  EXPECT_EQ(t.defs[size_t(outer[0].def)].end, 8);
  // Data of a structure the collection declares; a word no one declares
  // is none.
  const std::vector<XrefHit> origin = xref_definitions(t, "Origin");
  ASSERT_EQ(origin.size(), 1u);
  EXPECT_EQ(t.defs[size_t(origin[0].def)].kind, KIND_DATA);
  EXPECT_TRUE(xref_definitions(t, "Other").empty());
  const std::vector<XrefHit> callers = xref_callers(t, "inner");
  ASSERT_EQ(callers.size(), 1u);
  EXPECT_EQ(xref_def_name(t, callers[0].function), "Outer");
  // Outside every PROC a line stands under no procedure.
  const std::vector<XrefHit> outside = xref_callers(t, "Outer");
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].function, -1);
}

FileScan pascal_scan(const std::string& text) {
  FileScan s;
  s.lang = LANG_PASCAL;
  scan_pascal(text.data(), text.size(), &s);
  return s;
}

std::string extents_of(const FileScan& s) {
  std::string out;
  for (const ScanDef& e : s.extents)
    out += e.name + ":" + std::to_string(e.line) + "-" + std::to_string(e.end) + " ";
  return out;
}

TEST(XrefPascalScan, ExtentsNestedForwardAndRecords) {
  const FileScan s = pascal_scan(
      "program P;\n"                          // 1
      "procedure Later; forward;\n"           // 2
      "procedure Outer(a: integer);\n"        // 3
      "type R = record case b: boolean of\n"  // 4
      "  true: (x: integer); end;\n"          // 5
      "var F: procedure(x: integer);\n"       // 6
      "  procedure Inner;\n"                  // 7
      "  begin case a of 1: ; end; end;\n"    // 8
      "begin\n"                               // 9
      "  Inner; { begin } (* end *)\n"        // 10
      "  writeln('end');\n"                   // 11
      "end;\n"                                // 12
      "procedure Later;\n"                    // 13
      "begin Outer(1); end;\n"                // 14
      "function Obj.Method: integer;\n"       // 15
      "begin Method := 1 end;\n"              // 16
      "begin end.\n");
  EXPECT_EQ(extents_of(s), "Inner:7-8 Outer:3-12 Later:13-14 Method:15-16 ");
}

TEST(XrefPascalScan, DeclarationsOutsideRoutines) {
  const FileScan s = pascal_scan(
      "unit U;\n"                                  // 1
      "interface\n"                                // 2
      "const Max = 10; Min = 1;\n"                 // 3
      "type TItem = record a, b: integer; end;\n"  // 4
      "  TProc = procedure(x: integer);\n"         // 5
      "var Count, Total: integer;\n"               // 6
      "procedure Run(const c: integer);\n"         // 7
      "implementation\n"                           // 8
      "procedure Run(const c: integer);\n"         // 9
      "var Local: integer;\n"                      // 10
      "begin Local := Max; end;\n"                 // 11
      "end.\n");
  EXPECT_EQ(defs_of(s),
            "Max@3:constant Min@3:constant TItem@4:type TProc@5:type Count@6:variable "
            "Total@6:variable ");
}

TEST(XrefPascalScan, IncludesAndSwitches) {
  const FileScan s = pascal_scan(
      "{$I DEFS.INC}\n{$I-}\n{$I+,R-}\n(*$I ..\\X\\MORE.INC*)\n{$INCLUDE 'Last.Inc'}\n{$IFDEF "
      "X}\n");
  EXPECT_EQ(refs_of(s.includes), "DEFS.INC@1 MORE.INC@4 Last.Inc@5 ");
}

TEST(XrefPascalScan, WordsLeaveOutCommentsStringsAndResults) {
  const FileScan s = pascal_scan("begin { Foo } Bar; 'Baz'; Qux := 1; Bar end.\n");
  EXPECT_EQ(refs_of(s.words), "Bar@1 ");
}

FileScan basic_scan(const std::string& text) {
  FileScan s;
  s.lang = LANG_BASIC;
  scan_basic(text.data(), text.size(), &s);
  return s;
}

TEST(XrefBasicScan, LineNumbersGosubAndReturn) {
  const FileScan s = basic_scan(
      "10 GOSUB 100\n"
      "20 ON X GOSUB 200, 0100 : PRINT 300\n"
      "30 GOTO 10\n"
      "100 PRINT \"GOSUB 999\": RETURN\n"
      "200 REM GOSUB 998\n"
      "210 RETURN\n");
  EXPECT_EQ(defs_of(s), "10@1:line 20@2:line 30@3:line 100@4:line 200@5:line 210@6:line ");
  EXPECT_EQ(refs_of(s.calls), "100@1 200@2 100@2 ");
  EXPECT_EQ(s.returns, (std::vector<int32_t>{4, 6}));
}

TEST(XrefBasicScan, SubsFunctionsIncludesAndDeclarations) {
  const FileScan s = basic_scan(
      "'$INCLUDE: 'COMMON.BI'\n"
      "REM $INCLUDE: 'two.bi'\n"
      "DECLARE SUB Show (x)\n"
      "SUB Show (x) STATIC\n"
      "  CALL Other(x): GOSUB Here\n"
      "  EXIT SUB\n"
      "END SUB\n"
      "FUNCTION Twice% (y)\n"
      "  Twice% = y * 2 ' Show\n"
      "END FUNCTION\n");
  EXPECT_EQ(refs_of(s.includes), "COMMON.BI@1 two.bi@2 ");
  EXPECT_EQ(extents_of(s), "Show:4-7 Twice:8-10 ");
  EXPECT_EQ(refs_of(s.calls), "Here@5 ");
  EXPECT_EQ(refs_of(s.words), "x@4 STATIC@4 CALL@5 Other@5 x@5 y@8 Twice@9 y@9 ");
}

FileScan c_scan(const std::string& text) {
  FileScan s;
  s.lang = LANG_C;
  scan_c(text.data(), text.size(), &s);
  return s;
}

TEST(XrefCScan, CallsAndIncludes) {
  const FileScan s = c_scan(
      "#include \"A.H\"\n"
      "  #  include <sys\\b.h>\n"
      "#define M(x) f(x)\n"
      "#define N(x) \\\n  g(x)\n"
      "int f(int a) { /* h( */ if (a) return k (a); // m(\n"
      "  s = \"n(\"; c = 'o'; p\n(1); sizeof(int); q(\n"
      "); }\n");
  EXPECT_EQ(refs_of(s.includes), "A.H@1 b.h@2 ");
  EXPECT_EQ(refs_of(s.calls), "f@6 k@6 q@8 ");
}

TEST(XrefLanguage, ExtensionsInAnyCaseAndIncFiles) {
  const struct {
    const char* name;
    XrefLanguage lang;
  } cases[] = {{"A.C", LANG_C},       {"a.h", LANG_C},      {"X.CPP", LANG_CPP},
               {"M.ASM", LANG_ASM},   {"M.MAC", LANG_ASM},  {"P.PAS", LANG_PASCAL},
               {"B.BAS", LANG_BASIC}, {"B.BI", LANG_BASIC}, {"D.INC", LANG_INC},
               {"R.TXT", LANG_NONE},  {"NOEXT", LANG_NONE}, {"A.C.BAK", LANG_NONE}};
  for (const auto& c : cases) EXPECT_EQ(language_of_name(c.name), c.lang) << c.name;
  const std::string masm = "; equates\nMAX EQU 10\n\tmov ax, bx\nfoo PROC\n";
  const std::string pascal = "const Max = 10;\ntype T = integer;\nvar I: T;\nbegin I := 1; end;\n";
  EXPECT_EQ(language_of_inc(masm.data(), masm.size(), true), LANG_ASM);
  EXPECT_EQ(language_of_inc(pascal.data(), pascal.size(), false), LANG_PASCAL);
  EXPECT_EQ(language_of_inc("", 0, true), LANG_PASCAL);
  EXPECT_EQ(language_of_inc("", 0, false), LANG_ASM);
}

TEST(XrefJson, FlatObjects) {
  JsonFields f;
  const std::string line =
      R"({"_type": "tag", "name": "a\"b\\c\u0041\u00e9", "line": 12, "file": true})";
  ASSERT_TRUE(json_flat_parse(line.data(), line.size(), &f));
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(*json_field(f, "name"), "a\"b\\cA\xe9");
  EXPECT_EQ(*json_field(f, "line"), "12");
  EXPECT_EQ(*json_field(f, "file"), "true");
  EXPECT_EQ(json_field(f, "end"), nullptr);
  for (const char* bad : {"", "{", "{\"a\": {}}", "{\"a\": [1]}", "{\"a\": \"\\u0100\"}",
                          "{\"a\": 1,}", "{\"a\" 1}", "{\"a\": 1} x", "{\"a\": \"x}"})
    EXPECT_FALSE(json_flat_parse(bad, strlen(bad), &f)) << bad;
}

}  // namespace
