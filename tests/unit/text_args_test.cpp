// The text commands' command line: which command, its options, its
// operands, and the usage errors.
#include "textout/text_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/index_fixture.h"

namespace {

TextArgs parse(const std::vector<const char*>& args) {
  std::vector<const char*> argv{"brevadok"};
  argv.insert(argv.end(), args.begin(), args.end());
  return parse_text_args(int(argv.size()), argv.data());
}

// One line per outcome: kind, flags, operand, collection, error.
std::string shown(const TextArgs& a) {
  static const char* const kinds[] = {"none", "grep",    "cat",     "list",      "check", "def",
                                      "refs", "callers", "callees", "includers", "tags"};
  static const char* const colors[] = {"never", "always", "auto"};
  std::string s = kinds[a.kind];
  if (a.ignore_case) s += " -i";
  if (a.whole_word) s += " -w";
  if (a.count) s += " -c";
  if (a.names_only) s += " -l";
  if (a.color != COLOR_NEVER) s += std::string(" color=") + colors[a.color];
  if (a.raw) s += " raw";
  if (!a.operand.empty()) s += " [" + a.operand + "]";
  s += " in " + a.collection;
  if (!a.error.empty()) s += " ERROR " + a.error;
  return s;
}

class TextArgsTest : public TempDirTest {};

TEST_F(TextArgsTest, Table) {
  write_file("-dash.c", "x\n");
  const struct {
    std::vector<const char*> args;
    const char* want;
  } cases[] = {
      {{}, "none in KORVELTA.NDX"},
      {{"COLL.ZIP"}, "none in KORVELTA.NDX"},
      {{"--bogus"}, "none in KORVELTA.NDX"},
      {{"--grep", "int"}, "grep [int] in KORVELTA.NDX"},
      {{"--grep", "int", "DIR"}, "grep [int] in DIR"},
      {{"--grep", "-i", "-w", "int", "DIR"}, "grep -i -w [int] in DIR"},
      {{"--grep", "-iwcl", "int"}, "grep -i -w -c -l [int] in KORVELTA.NDX"},
      {{"int", "--grep", "-c", "DIR"}, "grep -c [int] in DIR"},
      {{"--grep", "--color", "x"}, "grep color=auto [x] in KORVELTA.NDX"},
      {{"--grep", "--color=always", "x"}, "grep color=always [x] in KORVELTA.NDX"},
      {{"--grep", "--colour=never", "x"}, "grep [x] in KORVELTA.NDX"},
      {{"--grep", "--color=auto", "x"}, "grep color=auto [x] in KORVELTA.NDX"},
      {{"--grep", "--color=often", "x"},
       "grep in KORVELTA.NDX ERROR unknown option --color=often (WHEN: never, always or auto)"},
      {{"--grep", "--", "-i"}, "grep [-i] in KORVELTA.NDX"},
      {{"--grep", "--", "--list", "C"}, "grep [--list] in C"},
      {{"--grep", "-dash.c"}, "grep [-dash.c] in KORVELTA.NDX"},
      {{"--grep", "-"}, "grep [-] in KORVELTA.NDX"},
      {{"--grep", "-x", "t"}, "grep in KORVELTA.NDX ERROR unknown option -x"},
      {{"--grep", "-ix", "t"}, "grep in KORVELTA.NDX ERROR unknown option -ix"},
      {{"--grep"}, "grep in KORVELTA.NDX ERROR --grep needs the TEXT to find"},
      {{"--grep", "a", "b", "c"}, "grep in KORVELTA.NDX ERROR too many arguments for --grep"},
      {{"--cat", "A.C"}, "cat [A.C] in KORVELTA.NDX"},
      {{"--cat", "--raw", "A.C", "X.ZIP"}, "cat raw [A.C] in X.ZIP"},
      {{"--cat", "A.C", "--raw"}, "cat raw [A.C] in KORVELTA.NDX"},
      {{"--cat"}, "cat in KORVELTA.NDX ERROR --cat needs the NAME of a file"},
      {{"--cat", "-i", "A.C"}, "cat in KORVELTA.NDX ERROR -i: an option of --grep, not of --cat"},
      {{"--list"}, "list in KORVELTA.NDX"},
      {{"--list", "DIR"}, "list in DIR"},
      {{"--list", "--raw"}, "list in KORVELTA.NDX ERROR --raw: an option of --cat, not of --list"},
      {{"--list", "A", "B"}, "list in KORVELTA.NDX ERROR too many arguments for --list"},
      {{"--check", "C"}, "check in C"},
      {{"--check", "--list"},
       "check in KORVELTA.NDX ERROR --check and --list: one command at a time"},
      {{"--", "--check"}, "none in KORVELTA.NDX"},
      {{"--def", "Foo"}, "def [Foo] in KORVELTA.NDX"},
      {{"--refs", "AX", "C.ZIP"}, "refs [AX] in C.ZIP"},
      {{"--callers", "x", "--whole-files", "D"}, "callers [x] in D"},
      {{"--callees", "--", "-x"}, "callees [-x] in KORVELTA.NDX"},
      {{"--includers", "DOSSYM.INC"}, "includers [DOSSYM.INC] in KORVELTA.NDX"},
      {{"--tags"}, "tags in KORVELTA.NDX"},
      {{"--tags", "SRC"}, "tags in SRC"},
      {{"--def"}, "def in KORVELTA.NDX ERROR --def needs the NAME to look for"},
      {{"--includers"},
       "includers in KORVELTA.NDX ERROR --includers needs the NAME of the included FILE"},
      {{"--def", "-i", "x"}, "def in KORVELTA.NDX ERROR -i: an option of --grep, not of --def"},
      {{"--tags", "A", "B"}, "tags in KORVELTA.NDX ERROR too many arguments for --tags"},
      {{"--def", "x", "--callers"},
       "def in KORVELTA.NDX ERROR --def and --callers: one command at a time"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(parse(c.args)), c.want);
}

}  // namespace
