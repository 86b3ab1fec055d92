// Taking the reading options in front of the rest of the command line.
#include "app/options.h"

#include <cstdlib>

#include "browser/view_options.h"
#include "options/command_line.h"
#include "options/option_help.h"
#include "textout/text_command.h"

int take_reading_options(int argc, char** argv) {
  const CommandLine line = parse_command_line(argc, argv, getenv("BREVADOK"));
  if (line.reading_error) {
    print_usage_error(loader_text_shown(line.error.c_str(), stderr).c_str());
    return -1;
  }
  for (const ReadingSetting& s : line.reading)
    if (s.argument <= line.leading) set_reading_option(s);
  return line.leading;
}
