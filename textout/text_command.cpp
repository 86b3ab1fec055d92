// Choosing and running a text command.
#include "textout/text_command.h"

#include "options/option_help.h"
#include "textout/text_args.h"
#include "textout/text_commands_run.h"

int run_text_args(const TextArgs& args) {
  switch (args.kind) {
    case TEXT_GREP: return run_grep(args);
    case TEXT_CAT: return run_cat(args);
    case TEXT_LIST: return run_list(args);
    case TEXT_CHECK: return run_check(args);
    case TEXT_DEF:
    case TEXT_REFS:
    case TEXT_CALLERS:
    case TEXT_CALLEES:
    case TEXT_INCLUDERS: return run_xref(args);
    case TEXT_TAGS: return run_tags(args);
    case TEXT_MAKE_INDEX: return run_make_index(args);
    case TEXT_NONE:
    case TEXT_TAG: break;  // the browser's (app/)
  }
  return 255;
}

bool run_text_command(int argc, char** argv, int* status) {
  const TextArgs args = parse_text_args(argc, argv);
  if (args.kind == TEXT_NONE || args.kind == TEXT_TAG) return false;
  if (!args.error.empty()) {
    print_usage_error(loader_text_shown(args.error.c_str(), stderr).c_str());
    *status = 255;
    return true;
  }
  *status = run_text_args(args);
  return true;
}
