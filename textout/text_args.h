#pragma once
// The command line of the text commands: which command, its options and
// its operands (TextArgs, made by the one grammar of options/command_line.h).
// Parsing only; nothing is opened.
#include "options/command_line.h"

// The text command that the arguments (argv[1] on, without BREVADOK) name.
// kind TEXT_NONE when none of --grep, --cat, --list and --check is among
// them (before a "--"); otherwise a non-empty error tells a usage error. An
// argument that begins with '-' and is no option of the command is an
// operand if a file of that name exists, else an unknown option; after "--"
// every argument is an operand.
TextArgs parse_text_args(int argc, const char* const* argv);
