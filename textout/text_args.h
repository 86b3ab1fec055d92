#pragma once
// The command line of the text commands: which command, its options and
// its operands. Parsing only; nothing is opened.
#include <string>

enum TextCommandKind { TEXT_NONE, TEXT_GREP, TEXT_CAT, TEXT_LIST, TEXT_CHECK, TEXT_MAKE_INDEX };
enum ColorWhen { COLOR_NEVER, COLOR_ALWAYS, COLOR_AUTO };

struct TextArgs {
  TextCommandKind kind = TEXT_NONE;
  bool ignore_case = false;  // --grep -i
  bool whole_word = false;   // --grep -w
  bool count = false;        // --grep -c
  bool names_only = false;   // --grep -l
  ColorWhen color = COLOR_NEVER;
  bool raw = false;                         // --cat --raw
  std::string operand;                      // --grep's TEXT, --cat's NAME
  std::string collection = "KORVELTA.NDX";  // COLL (--make-index: TREE)
  bool collection_named = false;            // COLL was given
  std::string error;                        // a usage error: what is wrong
};

// The text command that the arguments (argv[1] on) name. kind TEXT_NONE
// when none of --grep, --cat, --list, --check and --make-index is among them (before a
// "--"); otherwise a non-empty error tells a usage error. An argument that
// begins with '-' and is no option of the command is an operand if a file
// of that name exists, else an unknown option; after "--" every argument is
// an operand.
TextArgs parse_text_args(int argc, const char* const* argv);

// Whether the argument is one of the text commands' own options.
bool is_text_command_option(const char* arg);
