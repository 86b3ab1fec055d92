// Choosing and running a text command; its usage and help texts.
#include "textout/text_command.h"

#include "textout/text_args.h"
#include "textout/text_commands_run.h"

void print_command_forms(FILE* to) {
  fprintf(to,
          "Usage: brevadok [INDEXFILE | DIR | COLL.ZIP]\n"
          "       brevadok --grep [-i] [-w] [-c] [-l] [--color[=WHEN]] TEXT [COLL]\n"
          "       brevadok --cat [--raw] NAME [COLL]\n"
          "       brevadok --list [COLL]\n"
          "       brevadok --check [COLL]\n"
          "       brevadok --make-index [TREE]\n"
          "       brevadok --view FILE\n"
          "       brevadok -h | --help | --version\n");
}

void print_text_command_help(FILE* to) {
  fprintf(to,
          "Text commands (COLL: an index file, a directory or a ZIP archive; default\n"
          "KORVELTA.NDX). They write to standard output, as UTF-8 in a UTF-8 locale,\n"
          "and never touch the terminal:\n"
          "  --grep TEXT [COLL]    every line that holds TEXT, as NAME:LINE:text, in index\n"
          "                        order, as the find command finds it; exit 0 some match,\n"
          "                        1 none, 2 trouble\n"
          "    -i                  without regard to case (A to Z only)\n"
          "    -w                  whole words only\n"
          "    -c                  NAME:COUNT for each file with matches\n"
          "    -l                  the names of the files with matches only\n"
          "    --color[=WHEN]      colour the output: never (the default), always, or auto\n"
          "                        (only on a terminal)\n"
          "  --cat NAME [COLL]     the file's text as the viewer holds it; exit 1 if the\n"
          "                        look-up does not find NAME\n"
          "    --raw               the stored bytes unchanged\n"
          "  --list [COLL]         the outline: sections, their groups, their file lines\n"
          "  --check [COLL]        what the index and the collection disagree on, one\n"
          "                        finding a line (INDEXFILE:LINE: message); exit 0 none,\n"
          "                        1 some, 2 the index cannot be read\n"
          "  --make-index [TREE]   an index of the tree (a directory, default the current\n"
          "                        one, or an archive) as its outline shows it, in code\n"
          "                        page 437 with CR LF; paths longer than a name's 12\n"
          "                        characters become comment lines, counted on standard\n"
          "                        error\n"
          "  --                    ends the options: what follows is TEXT, NAME or COLL\n");
}

bool run_text_command(int argc, char** argv, int* status) {
  const TextArgs args = parse_text_args(argc, argv);
  if (args.kind == TEXT_NONE) return false;
  if (!args.error.empty()) {
    fprintf(stderr, "brevadok: %s\n", args.error.c_str());
    print_command_forms(stderr);
    *status = 255;
    return true;
  }
  switch (args.kind) {
    case TEXT_GREP: *status = run_grep(args); break;
    case TEXT_CAT: *status = run_cat(args); break;
    case TEXT_LIST: *status = run_list(args); break;
    case TEXT_CHECK: *status = run_check(args); break;
    case TEXT_MAKE_INDEX: *status = run_make_index(args); break;
    case TEXT_NONE: break;
  }
  return true;
}
