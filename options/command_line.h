#pragma once
// The one grammar of the command line. BREVADOK's words come first, each a
// reading option. Then the browser's form: reading options, then at most
// one argument (an index file, a directory, an archive; -h, --help,
// --version; or anything with a "?", which asks for the usage text). Or a
// text command, named anywhere among the arguments: then its options, the
// reading options among them, stand in any order between its operands, as
// grep takes them, and "--" ends them. Parsing only: nothing is opened, no
// option is set.
#include <string>
#include <vector>

#include "options/option_table.h"

// The index file when none is named.
constexpr char DEFAULT_INDEX[] = "KORVELTA.NDX";

enum TextCommandKind {
  TEXT_NONE,
  TEXT_GREP,
  TEXT_CAT,
  TEXT_LIST,
  TEXT_CHECK,
  TEXT_DEF,         // --def NAME: where NAME is defined
  TEXT_REFS,        // --refs NAME: where it is used
  TEXT_CALLERS,     // --callers NAME: the calls of it
  TEXT_CALLEES,     // --callees NAME: the calls inside it
  TEXT_INCLUDERS,   // --includers FILE: the lines that include FILE
  TEXT_TAGS,        // --tags [DIR]: a tags file for an editor
  TEXT_MAKE_INDEX,  // --make-index [TREE]: the index text of a tree's outline
  TEXT_TAG,         // --tag NAME: the browser, at NAME's definition
};
enum ColorWhen { COLOR_NEVER, COLOR_ALWAYS, COLOR_AUTO };

struct TextArgs {
  TextCommandKind kind = TEXT_NONE;
  bool ignore_case = false;  // --grep -i
  bool whole_word = false;   // --grep -w
  bool count = false;        // --grep -c
  bool names_only = false;   // --grep -l
  // --grep -s, --cat -s: no message about a file that is missing or cannot
  // be read (in full), as grep's -s; the exit status still tells.
  bool no_messages = false;
  ColorWhen color = COLOR_NEVER;
  bool raw = false;                   // --cat --raw
  std::string scope;                  // --grep --scope=WHERE: section:N, group:N, file:NAME
  std::vector<std::string> patterns;  // --grep -e PATTERN, each in order (then no TEXT)
  // --grep -E (regular expressions) or -F (literals), the last of them;
  // without either, --regex (a reading option) decides.
  bool regex = false;
  bool invert = false;                     // --grep -v: the lines without a match
  bool only_matching = false;              // --grep -o: the matched parts alone
  int before = 0, after = 0;               // --grep -B N, -A N (-C N: both)
  std::string operand;                     // --grep's TEXT, --cat's NAME, --def's NAME...
  std::string collection = DEFAULT_INDEX;  // COLL (--make-index: TREE)
  bool collection_named = false;           // COLL was given
  std::string error;                       // a usage error: what is wrong
};

// One reading option as given: on or off (--no-), and its value, if any.
struct ReadingSetting {
  const OptionRow* row;
  bool on;
  int value;                   // -1: none given
  int argument;                // where it stood: 0 for BREVADOK, else its index in argv
  const char* text = nullptr;  // --scope=WHERE: the WHERE, for --grep only
};

enum CommandForm {
  FORM_BROWSE,   // the browser on index (with view, on the folder of that file)
  FORM_TEXT,     // the text command of text
  FORM_HELP,     // -h, --help
  FORM_VERSION,  // --version
  FORM_USAGE,    // the usage text (a "?", or too many arguments)
  FORM_ERROR,    // a mistake: error says what
};

struct CommandLine {
  CommandForm form = FORM_BROWSE;
  std::vector<ReadingSetting> reading;  // in order: the later wins
  int leading = 0;                      // reading options in front of the rest
  TextArgs text;
  std::string index = DEFAULT_INDEX;
  std::string view;  // --view FILE: the file; index is its folder
  std::string error;
  bool reading_error = false;  // error names a reading option
};

// argv[0] is the program; environment is BREVADOK's value, or null.
CommandLine parse_command_line(int argc, const char* const* argv, const char* environment);
