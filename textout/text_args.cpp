// The text commands' part of the command line.
#include "textout/text_args.h"

TextArgs parse_text_args(int argc, const char* const* argv) {
  const CommandLine line = parse_command_line(argc, argv, nullptr);
  TextArgs a = line.text;
  if (a.kind != TEXT_NONE) a.error = line.error;
  return a;
}
