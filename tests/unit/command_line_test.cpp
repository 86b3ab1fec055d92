// The one grammar of the command line: the browser's forms exactly as they
// were, a text command's options (the reading options among them) in any
// order, "--" ending them, and the mistakes.
#include "options/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/index_fixture.h"

namespace {

// One line per outcome: the form, its argument, the reading options with
// where each stood, the error.
std::string shown(const char* env, const std::vector<const char*>& args) {
  // The arguments are laid out as main gets them, with the program's name in element 0, so a
  // case's first argument is number 1. That leaves 0 free for settings that came from env:
  // "--regex" there shows as regex@0, the same option typed after --grep as regex@2.
  std::vector<const char*> argv{"brevadok"};
  argv.insert(argv.end(), args.begin(), args.end());
  // No null pointer follows the last argument in argv, so the count passed here is the only bound
  // the parser has.
  const CommandLine line = parse_command_line(int(argv.size()), argv.data(), env);
  // Indexed by line.form, so the names must stand in the order of the form values. No assertion
  // ties the two together as one does for the kinds below: a new form needs its name put in at the
  // same place.
  static const char* const forms[] = {"browse", "text", "help", "version", "usage", "error"};
  std::string s = forms[line.form];
  if (line.form == FORM_BROWSE) s += " " + line.index;
  // With --view the index is the folder part of the file's name, and both are shown: SRC/KBD.ASM
  // gives "browse SRC view SRC/KBD.ASM", a bare KBD.ASM gives the folder ".", and /KBD.ASM gives
  // "/".
  if (line.form == FORM_BROWSE && !line.view.empty()) s += " view " + line.view;
  if (line.form == FORM_TEXT) {
    static const char* const kinds[] = {"none", "grep",       "cat",     "list",    "check",
                                        "def",  "refs",       "callers", "callees", "includers",
                                        "tags", "make-index", "tag"};
    // This checks the number of names only, and relies on TEXT_TAG being the last kind. Two names
    // swapped would still compile and show up as failing cases.
    static_assert(sizeof kinds / sizeof kinds[0] == TEXT_TAG + 1, "a name for each kind");
    s += std::string(" ") + kinds[line.text.kind];
    // The flags come out in this fixed order, whatever order they were typed in, and a want string
    // has to follow it. "-E -F -iE" reads " -i -E": the last of -E and -F decides, and -i goes
    // first.
    if (line.text.ignore_case) s += " -i";
    if (line.text.raw) s += " raw";
    if (line.text.regex) s += " -E";
    if (line.text.invert) s += " -v";
    if (line.text.only_matching) s += " -o";
    // One positive count is enough to show both, so "-A 2" alone would read " -B0A2"; -C3 sets
    // both and reads " -B3A3".
    if (line.text.before > 0 || line.text.after > 0)
      s += " -B" + std::to_string(line.text.before) + "A" + std::to_string(line.text.after);
    // The brackets show where each pattern starts and ends, and that "-b" after -e was taken as a
    // pattern and not as an option. An empty pattern would still show, as " -e[]", while an empty
    // operand below shows nothing.
    for (const std::string& p : line.text.patterns) s += " -e[" + p + "]";
    if (!line.text.operand.empty()) s += " [" + line.text.operand + "]";
    if (!line.text.scope.empty()) s += " scope " + line.text.scope;
    // The suffix tells a collection nobody named from one that was typed, even where the name is
    // the same.
    s += " in " + line.text.collection + (line.text.collection_named ? "" : " (default)");
  }
  // Done for every form, usage and errors included, so a want string also lists the settings read
  // before parsing stopped: "--tabs a?b" gives "usage tabs@1". A later setting does not replace an
  // earlier one: --tabs from env and --no-tabs typed give both tabs@0 and notabs@1.
  for (const ReadingSetting& r : line.reading) {
    // The + 2 skips the leading "--" of the option's name, so each row's name must be at least two
    // characters long. A setting turned off reads "no" joined to the rest, as in "notabs".
    s += std::string(" ") + (r.on ? "" : "no") + (r.row->name + 2);
    // A negative value means none was given: --tabs shows as "tabs@1", --tabs=4 as "tabs=4@1". A
    // place given to --scope is text, not a number, and is shown from line.text.scope instead.
    if (r.value >= 0) s += "=" + std::to_string(r.value);
    s += "@" + std::to_string(r.argument);
  }
  if (!line.error.empty()) s += " ERROR " + line.error;
  // Tells apart mistakes with the same words: --frob before an index name is a reading option's
  // error, --frob after "--grep x" is not.
  if (line.reading_error) s += " (reading)";
  return s;
}

class CommandLineTest : public TempDirTest {};

TEST_F(CommandLineTest, Table) {
  // Written before the table runs, so that the index name beginning with a dash, which looks like
  // an option, belongs to an existing file.
  write_file("-dash.ndx", "x\n");
  const struct {
    const char* env;
    std::vector<const char*> args;
    const char* want;
  } cases[] = {
      // The browser's forms.
      {nullptr, {}, "browse KORVELTA.NDX"},
      {nullptr, {"X.NDX"}, "browse X.NDX"},
      {nullptr, {"-dash.ndx"}, "browse -dash.ndx"},
      {nullptr, {"--tabs=4", "--whole-files", "X.NDX"}, "browse X.NDX tabs=4@1 whole-files@2"},
      {"--tabs --messages", {"--no-tabs"}, "browse KORVELTA.NDX tabs@0 messages@0 notabs@1"},
      {nullptr, {"?"}, "usage"},
      {nullptr, {"/?"}, "usage"},
      {nullptr, {"--tabs", "a?b"}, "usage tabs@1"},
      {nullptr, {"A.NDX", "B.NDX"}, "usage"},
      // After the index file's name nothing more is taken.
      {nullptr, {"X.NDX", "--whole-files"}, "usage"},
      {nullptr, {"-h"}, "help"},
      {nullptr, {"--tabs", "--help"}, "help tabs@1"},
      {nullptr, {"--help", "--tabs"}, "usage"},
      {nullptr, {"--version"}, "version"},
      {nullptr, {"--versions"}, "error ERROR unknown option --versions"},
      {nullptr, {"--frob", "X.NDX"}, "error ERROR unknown option --frob (reading)"},
      {"--grep", {}, "error ERROR unknown option --grep (in BREVADOK) (reading)"},
      // --tag: the browser at a name's definition, in the grammar of a text
      // command (its name, then the collection; reading options anywhere).
      {nullptr, {"--tag", "Main", "C.ZIP"}, "text tag [Main] in C.ZIP"},
      {nullptr, {"--tabs", "--tag", "Main"}, "text tag [Main] in KORVELTA.NDX (default) tabs@1"},
      {nullptr, {"--tag"}, "error ERROR --tag needs the NAME to look for"},
      // A text command: its options and the reading options in any order.
      {nullptr, {"--grep", "x", "--whole-files", "C"}, "text grep [x] in C whole-files@3"},
      {nullptr, {"--whole-files", "--grep", "x", "C"}, "text grep [x] in C whole-files@1"},
      {nullptr,
       {"--grep", "--tabs=3", "-i", "x"},
       "text grep -i [x] in KORVELTA.NDX (default) tabs=3@2"},
      {"--whole-files",
       {"--cat", "A.C", "--no-whole-files", "--raw"},
       "text cat raw [A.C] in KORVELTA.NDX (default) whole-files@0 nowhole-files@3"},
      {nullptr, {"--list", "--line-numbers", "D"}, "text list in D line-numbers@2"},
      // "--" ends them.
      {nullptr, {"--grep", "x", "--", "--whole-files"}, "text grep [x] in --whole-files"},
      {nullptr, {"--grep", "--", "--tabs"}, "text grep [--tabs] in KORVELTA.NDX (default)"},
      // --make-index [TREE]: a text command; the tree, when named.
      {nullptr, {"--make-index"}, "text make-index in KORVELTA.NDX (default)"},
      {nullptr, {"--make-index", "--tabs", "T"}, "text make-index in T tabs@2"},
      {nullptr, {"--make-index", "A", "B"}, "error ERROR too many arguments for --make-index"},
      // --view FILE: the browser on the file's folder.
      {nullptr, {"--view", "SRC/KBD.ASM"}, "browse SRC view SRC/KBD.ASM"},
      {nullptr, {"--view", "KBD.ASM"}, "browse . view KBD.ASM"},
      {nullptr, {"--view", "/KBD.ASM"}, "browse / view /KBD.ASM"},
      {nullptr,
       {"--tabs", "--view", "--line-numbers", "a/B.C"},
       "browse a view a/B.C tabs@1 line-numbers@3"},
      {nullptr, {"--view", "--", "--x"}, "browse . view --x"},
      {nullptr, {"--view"}, "error ERROR --view needs the name of one FILE"},
      {nullptr, {"--view", "A", "B"}, "error ERROR --view needs the name of one FILE"},
      {nullptr,
       {"--view", "--tabs=99", "A"},
       "error ERROR option --tabs=99 wants a tab width from 1 to 64 (reading)"},
      // grep's own: -e in any number (then no TEXT), -A, -B, -C with a
      // value of their own or joined, -E and -F the last of them, else
      // --regex; flags together.
      {nullptr, {"--grep", "-e", "a", "C", "-e", "-b"}, "text grep -e[a] -e[-b] in C"},
      {nullptr,
       {"--grep", "-ea", "-A", "2", "-B1"},
       "text grep -B1A2 -e[a] in KORVELTA.NDX (default)"},
      {nullptr,
       {"--grep", "-C3", "-vo", "x"},
       "text grep -v -o -B3A3 [x] in KORVELTA.NDX (default)"},
      {nullptr,
       {"--grep", "-E", "-F", "-iE", "x"},
       "text grep -i -E [x] in KORVELTA.NDX (default)"},
      {nullptr, {"--grep", "--regex", "x"}, "text grep -E [x] in KORVELTA.NDX (default) regex@2"},
      {"--regex", {"--grep", "-F", "x"}, "text grep [x] in KORVELTA.NDX (default) regex@0"},
      {"--regex", {"--grep", "x"}, "text grep -E [x] in KORVELTA.NDX (default) regex@0"},
      {nullptr, {"--grep", "-e", "x", "--", "-A"}, "text grep -e[x] in -A"},
      {nullptr, {"--grep", "x", "-A"}, "error ERROR -A needs N"},
      {nullptr, {"--grep", "x", "-C", "many"}, "error ERROR -C wants a number of lines, not many"},
      {nullptr, {"--grep", "-e", "x", "A", "B"}, "error ERROR too many arguments for --grep"},
      {nullptr, {"--cat", "-e", "x", "A"}, "error ERROR -e: an option of --grep, not of --cat"},
      // Mistakes.
      {nullptr,
       {"--grep", "x", "--tabs=0"},
       "error ERROR option --tabs=0 wants a tab width from 1 to 64 (reading)"},
      {nullptr,
       {"--check", "--messages=yes"},
       "error ERROR option --messages=yes takes no value (reading)"},
      {nullptr, {"--grep", "x", "--frob"}, "error ERROR unknown option --frob"},
      {nullptr, {"--list", "-i"}, "error ERROR -i: an option of --grep, not of --list"},
      // --scope: the browser's question; with --grep, a place.
      {nullptr, {"--scope", "X.NDX"}, "browse X.NDX scope@1"},
      {"--scope", {}, "browse KORVELTA.NDX scope@0"},
      {nullptr,
       {"--grep", "x", "--scope=group:12"},
       "text grep [x] scope group:12 in KORVELTA.NDX (default) scope@3"},
      {nullptr,
       {"--scope=file:A.C", "--grep", "x"},
       "text grep [x] scope file:A.C in KORVELTA.NDX (default) scope@1"},
      {nullptr,
       {"--grep", "x", "--scope=group:"},
       "error ERROR option --scope=group: wants section:N, group:N or file:NAME (reading)"},
      {nullptr,
       {"--grep", "x", "--scope=shelf:1"},
       "error ERROR option --scope=shelf:1 wants section:N, group:N or file:NAME (reading)"},
      {nullptr,
       {"--scope=section:1", "X.NDX"},
       "error scope@1 ERROR --scope=section:1: a place is given to --grep only (reading)"},
      {nullptr,
       {"--cat", "A.C", "--scope=section:1"},
       "error scope@3 ERROR --scope=section:1: a place is given to --grep only (reading)"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every case that fails.
  for (const auto& c : cases) {
    std::string args;
    for (const char* a : c.args) args += std::string(" ") + a;
    // env goes to the parser as it is, null included, but a null char pointer must not be
    // streamed, hence the empty string in the message.
    EXPECT_EQ(shown(c.env, c.args), c.want) << (c.env ? c.env : "") << " |" << args;
  }
}

}  // namespace
