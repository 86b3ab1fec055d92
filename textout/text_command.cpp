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
          "       brevadok --def|--refs|--callers|--callees NAME [COLL]\n"
          "       brevadok --includers FILE [COLL]\n"
          "       brevadok --tags [DIR]\n"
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
          "  --def NAME [COLL]     where NAME is defined, as NAME:LINE:text (C, Pascal and\n"
          "                        BASIC through ctags, of the package universal-ctags;\n"
          "                        assembly read here); exit 0 some, 1 none, 2 trouble\n"
          "  --refs NAME [COLL]    the lines that use NAME as a whole word, its\n"
          "                        definitions left out\n"
          "  --callers NAME [COLL] the calls of NAME as the text shows them (NAME( in C,\n"
          "                        CALL NAME in assembly, a known routine's name in Pascal\n"
          "                        and BASIC, GOSUB N): no compiler's analysis\n"
          "  --callees NAME [COLL] the calls inside the routines named NAME\n"
          "  --includers FILE [COLL]  the lines that include FILE (#include, INCLUDE,\n"
          "                        {$I}, $INCLUDE), its name without folders or case\n"
          "                        Names: C's in their case, the other languages' in any\n"
          "  --tags [DIR]          writes DIR/tags, a tags file for vi and Emacs, of a\n"
          "                        collection in a directory\n"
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
    case TEXT_DEF:
    case TEXT_REFS:
    case TEXT_CALLERS:
    case TEXT_CALLEES:
    case TEXT_INCLUDERS: *status = run_xref(args); break;
    case TEXT_TAGS: *status = run_tags(args); break;
    case TEXT_NONE: break;
  }
  return true;
}
