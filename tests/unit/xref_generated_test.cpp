// The code table on generated collections in the four languages, checked
// against the generator's manifest and against plain scans written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/code_gen.h"
#include "collection/ascii_fold.h"
#include "index/index_loader.h"
#include "index/viewer_loader.h"
#include "support/index_fixture.h"
#include "support/locale_c.h"
#include "textout/text_command.h"
#include "textout/text_output.h"
#include "textout/text_xref.h"
#include "xref/asm_words.h"
#include "xref/xref_build.h"
#include "xref/xref_language.h"
#include "xref/xref_table.h"

namespace {

std::string folded(const std::string& s) {
  std::string f = s;
  for (char& c : f) c = char(ascii_lower(uint8_t(c)));
  return f;
}

bool folds(const std::string& file) { return language_folds_case(language_of_name(file.c_str())); }

bool same_name(const std::string& a, const std::string& b, bool fold) {
  return fold ? folded(a) == folded(b) : a == b;
}

using Place = std::pair<int, int>;  // file index, line

std::vector<std::string> file_lines(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

bool word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether line holds name as a whole word, in its case or in any.
bool holds_word(const std::string& line, const std::string& name, bool fold) {
  const std::string l = fold ? folded(line) : line, n = fold ? folded(name) : name;
  for (size_t p = l.find(n); p != std::string::npos; p = l.find(n, p + 1))
    if ((p == 0 || !word_char(l[p - 1])) &&
        (p + n.size() == l.size() || !word_char(l[p + n.size()])))
      return true;
  return false;
}

// The include a line makes, by the plain rule of its language; empty none.
std::string plain_include(const std::string& file, const std::string& line) {
  const XrefLanguage lang = language_of_name(file.c_str());
  std::string l = line;
  l.erase(0, l.find_first_not_of(" \t"));
  auto after = [&](const std::string& head, const char* stop) -> std::string {
    if (folded(l.substr(0, head.size())) != head) return "";
    std::string rest = l.substr(head.size());
    rest.erase(0, rest.find_first_not_of(" \t\"'<"));
    return rest.substr(0, rest.find_first_of(stop));
  };
  if (lang == LANG_C) return after("#include", "\">");
  if (lang == LANG_ASM) return after("include", " \t;");
  if (lang == LANG_PASCAL) return after("{$i ", "}");
  if (lang == LANG_BASIC) return after("'$include:", "'");
  return "";
}

class XrefGeneratedTest : public TempDirTest {
 protected:
  void make(CodeMix mix, int files) {
    CodeSpec spec;
    spec.mix = mix;
    spec.files = files;
    std::string error;
    ASSERT_TRUE(generate_code_collection(".", spec, &m, &error)) << error;
    LoadResult r = try_load_index("KORVELTA.NDX");
    ASSERT_TRUE(r.ok) << r.message;
    names = outline_file_names();
    ASSERT_EQ(names, m.files);
    table.reset(xref_build_now(names));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->problem, "");
  }
  int file_index(const std::string& name) const {
    return int(std::find(names.begin(), names.end(), name) - names.begin());
  }
  std::string def_name(int32_t def) const { return def < 0 ? "" : xref_def_name(*table, def); }

  void every_definition_found() {
    for (const CodeDef& d : m.defs) {
      bool found = false;
      for (const XrefHit& h : xref_definitions(*table, d.name)) {
        if (h.file != file_index(d.file) || h.line != d.line) continue;
        found = true;
        EXPECT_EQ(kind_is_routine(table->defs[size_t(h.def)].kind), d.routine) << d.name;
      }
      EXPECT_TRUE(found) << d.name << " in " << d.file << ":" << d.line;
    }
  }

  void calls_as_written() {
    std::set<std::string> routines;
    for (const CodeDef& d : m.defs)
      if (d.routine) routines.insert(d.name);
    for (const std::string& r : routines) {
      std::set<std::pair<Place, std::string>> want, got;
      for (const CodeCall& c : m.calls)
        if (same_name(c.callee, r, folds(c.file)))
          want.insert({{file_index(c.file), c.line}, folded(c.caller)});
      for (const XrefHit& h : xref_callers(*table, r))
        got.insert({{h.file, h.line}, folded(def_name(h.function))});
      EXPECT_EQ(got, want) << "callers of " << r;
      std::set<Place> want_in, got_in;
      for (const CodeCall& c : m.calls)
        if (same_name(c.caller, r, folds(c.file))) want_in.insert({file_index(c.file), c.line});
      for (const XrefHit& h : xref_callees(*table, r)) got_in.insert({h.file, h.line});
      EXPECT_EQ(got_in, want_in) << "callees of " << r;
    }
  }

  CodeManifest m;
  std::vector<std::string> names;
  std::unique_ptr<XrefTable> table;
};

TEST_F(XrefGeneratedTest, EveryDefinitionOfTheFourLanguagesIsFound) {
  make(CODE_MIXED, 48);
  every_definition_found();
}

TEST_F(XrefGeneratedTest, EveryProcedureOfBothDialectsAndTheMacroFormIsFound) {
  make(CODE_ASSEMBLY, 40);
  every_definition_found();
  // Exactly the procedures written, in the three forms: no name from a
  // comment, a string or a macro's body, and no mnemonic, register or
  // directive taken for a name.
  std::set<std::string> want, got;
  for (const CodeDef& d : m.defs)
    if (d.routine) want.insert(d.name);
  for (const XrefDef& d : table->defs) {
    const std::string& name = table->spellings[size_t(d.name)];
    EXPECT_FALSE(asm_reserved_word(name.data(), name.size())) << name;
    EXPECT_NE(name, "Fake_Proc");
    EXPECT_NE(folded(name), "pname");
    if (d.kind == KIND_PROCEDURE) got.insert(name);
  }
  EXPECT_EQ(got, want);
  size_t forms[3] = {};
  for (const std::string& n : want) ++forms[size_t(n.back() - '0') % 3];
  EXPECT_GT(forms[0], 0u);
  EXPECT_GT(forms[2], 0u);
}

TEST_F(XrefGeneratedTest, ProceduresEndAtTheirEndp) {
  make(CODE_ASSEMBLY, 8);
  for (const XrefDef& d : table->defs) {
    if (d.kind != KIND_PROCEDURE) continue;
    const std::vector<std::string> lines = file_lines(names[size_t(d.file)]);
    ASSERT_LE(size_t(d.end), lines.size());
    const std::string& last = lines[size_t(d.end) - 1];
    const std::string name = table->spellings[size_t(d.name)];
    EXPECT_NE(folded(last).find("end"), std::string::npos) << name << ": " << last;
    EXPECT_NE(last.find(name), std::string::npos) << name << ": " << last;
  }
}

TEST_F(XrefGeneratedTest, CallersAndCalleesAcrossFilesAreTheCallsWritten) {
  make(CODE_MIXED, 48);
  calls_as_written();
}

TEST_F(XrefGeneratedTest, AssemblyCallsAcrossFilesInAnyCase) {
  make(CODE_ASSEMBLY, 24);
  calls_as_written();
}

TEST_F(XrefGeneratedTest, CNamesDifferingInCaseAreTwoNames) {
  make(CODE_MIXED, 12);
  const std::vector<XrefHit> upper = xref_definitions(*table, "Case0");
  const std::vector<XrefHit> lower = xref_definitions(*table, "case0");
  ASSERT_EQ(upper.size(), 1u);
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_EQ(lower[0].line, upper[0].line + 1);
  EXPECT_TRUE(xref_definitions(*table, "CASE0").empty());
  // Assembly folds: the procedure answers to any case.
  EXPECT_EQ(xref_definitions(*table, "ASM_PROC1_0").size(), 1u);
  EXPECT_EQ(xref_definitions(*table, "asm_proc1_0").size(), 1u);
}

TEST_F(XrefGeneratedTest, IncludersEqualAPlainScan) {
  make(CODE_MIXED, 48);
  std::set<std::string> included;
  std::set<std::pair<std::string, Place>> want;
  for (size_t f = 0; f < names.size(); ++f) {
    const std::vector<std::string> lines = file_lines(names[f]);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string inc = plain_include(names[f], lines[i]);
      if (inc.empty()) continue;
      included.insert(folded(inc));
      want.insert({folded(inc), {int(f), int(i + 1)}});
    }
  }
  EXPECT_EQ(included.size(), 5u);
  std::set<std::pair<std::string, Place>> got;
  for (const std::string& inc : included)
    for (const XrefHit& h : xref_includers(*table, inc)) got.insert({inc, {h.file, h.line}});
  EXPECT_EQ(got, want);
  std::set<std::pair<std::string, Place>> written;
  for (const CodeInclude& i : m.includes)
    written.insert({folded(i.included), {file_index(i.file), i.line}});
  EXPECT_EQ(got, written);
}

class XrefUsesTest : public XrefGeneratedTest {
 protected:
  void SetUp() override {
    XrefGeneratedTest::SetUp();
    locale_ = std::make_unique<LocaleC>();
    out_to_buffer_for_test = true;
  }
  void TearDown() override {
    out_take_for_test();
    out_to_buffer_for_test = false;
    locale_.reset();
    XrefGeneratedTest::TearDown();
  }
  std::unique_ptr<LocaleC> locale_;
  std::string refs(const std::string& name, int* status) {
    release_index();
    std::vector<std::string> args = {"brevadok", "--refs", name, "KORVELTA.NDX"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_TRUE(run_text_command(int(argv.size()), argv.data(), status));
    return out_take_for_test();
  }
  // The uses by a plain scan: every line that holds the name as a whole
  // word (in its case in C), less the table's definitions of it.
  std::string plain_refs(const std::string& name) {
    std::set<Place> defs;
    for (const XrefHit& h : xref_definitions(*table, name)) defs.insert({h.file, h.line});
    std::string out;
    for (size_t f = 0; f < names.size(); ++f) {
      const std::vector<std::string> lines = file_lines(names[f]);
      for (size_t i = 0; i < lines.size(); ++i)
        if (holds_word(lines[i], name, folds(names[f])) && defs.count({int(f), int(i + 1)}) == 0)
          out += names[f] + ":" + std::to_string(i + 1) + ":" + lines[i] + "\n";
    }
    return out;
  }
};

TEST_F(XrefUsesTest, UsesEqualAPlainScan) {
  make(CODE_MIXED, 48);
  std::vector<std::string> probes = {"ax",    "AX",      "printf", "Case0",
                                     "case0", "DefProc", "1000",   "x"};
  for (size_t i = 0; i < m.defs.size(); i += 7) probes.push_back(m.defs[i].name);
  for (const std::string& name : probes) {
    int status = -1;
    const std::string got = refs(name, &status);
    const std::string want = plain_refs(name);
    EXPECT_EQ(got, want) << name;
    EXPECT_EQ(status, want.empty() ? 1 : 0) << name;
  }
}

}  // namespace
