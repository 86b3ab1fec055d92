// The command line, the usage text and the order of the program's phases.
#include "app/app.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/hand_over.h"
#include "app/options.h"
#include "browser/hand_out.h"
#include "browser/layout.h"
#include "browser/main_loop.h"
#include "index/fatal.h"
#include "index/index_loader.h"
#include "index/window_table.h"
#include "textout/text_command.h"

static const char DEFAULT_INDEX[] = "KORVELTA.NDX";

void print_usage() {
  printf("Brevadok korvelta browser by Halvorsk\n\n");
  printf("Usage: BREVADOK [indexfile]\n\n");
  printf("Default is %s.\n", DEFAULT_INDEX);
}

void print_help() {
  print_usage();
  printf(
      "\nThe index file may also be a ZIP archive that holds the collection\n"
      "(COLL.ZIP: its KORVELTA.NDX, in any case and folder), or a member of one\n"
      "(COLL.ZIP/SUB/OTHER.NDX); the source files are then read from the archive.\n"
      "LZH, 7z, tar (gzip, bzip2, xz, zstd), cab, RAR and ISO 9660 archives too.\n"
      "A directory stands for its KORVELTA.NDX (in any case), else its only .NDX.\n\n");
  print_command_forms(stdout);
  printf(
      "\nOptions:\n"
      "  -h, --help            this text\n"
      "  --version             the version\n"
      "\nReading options (also from the environment variable BREVADOK), before the\n"
      "index file's name:\n%s\n",
      reading_options_text);
  print_text_command_help(stdout);
  printf(
      "\nKeys:\n"
      "  Up Down PgUp PgDn Home End   move (in the viewer and the notes: scroll)\n"
      "  Left Right                   scroll sideways\n"
      "  Enter                        Sections, Groups, Files, then the viewer\n"
      "  Esc                          back one window; during a search: stop it\n"
      "  F1 F2 F3                     Sections, Groups, Files\n"
      "  F4                           the notes\n"
      "  F                            find (the text, then case and whole words)\n"
      "  N                            the next match\n"
      "  P                            the previous match\n"
      "  T L W Q M                    tabs, line numbers, whole files, quick find,\n"
      "                               messages: each option on or off\n"
      "  ?                            the help window\n"
      "  V                            in the viewer: the file to $VISUAL, $EDITOR or vi\n"
      "                               (a member of an archive to $PAGER or less)\n"
      "  Ctrl-Z                       suspend\n"
      "  Alt-X, F10                   quit (also Esc x)\n");
}

// The end of a run whose one job was to print on standard output (the help,
// the version): it succeeded only if all of it got there.
static int printed() {
  if (fflush(stdout) == 0 && !ferror(stdout)) return 0;
  const int error = errno;
  // Nothing more can be done should this fail too; the exit code tells.
  (void)fprintf(stderr, "brevadok: cannot write to standard output: %s\n", strerror(error));
  return 255;
}

namespace {

// An argument that begins with '-' and is neither an option nor a file.
bool unknown_option(const char* arg) {
  if (arg[0] != '-' || strchr(arg, '?') != nullptr) return false;
  if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0 || strcmp(arg, "--version") == 0)
    return false;
  struct stat st;
  return lstat(arg, &st) != 0;
}

}  // namespace

int app_main(int argc, char** argv, const HostChoice& hosts) {
  // The reading options go first; the rest is read as if they were not
  // there, and they hold for the text commands too.
  const int options = take_reading_options(argc, argv);
  if (options < 0) return 255;
  if (options > 0) {
    argv[options] = argv[0];
    argv += options;
    argc -= options;
  }
  int text_status = 0;
  if (run_text_command(argc, argv, &text_status)) return text_status;
  if (argc == 2 && unknown_option(argv[1])) {
    fprintf(stderr, "brevadok: unknown option %s\n", argv[1]);
    print_command_forms(stderr);
    return 255;
  }
  const char* index_name = DEFAULT_INDEX;
  // The usage text comes with exit code 255 whether or not it could be
  // written: the code already says that the command line was wrong.
  if (argc > 2) {
    print_usage();
    return 255;
  }
  if (argc == 2) {
    const char* arg = argv[1];
    if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
      print_help();
      return printed();
    }
    if (strcmp(arg, "--version") == 0) {
      printf("brevadok %s\n", BREVADOK_VERSION);
      return printed();
    }
    if (strchr(arg, '?') != nullptr) {
      print_usage();
      return 255;
    }
    index_name = arg;
  }

  fatal_text_shown = loader_text_shown;
  load_index(index_name);
  reset_ranges();
  // Anything printed so far goes out before the terminal is taken. Nothing
  // is printed on the way here, so a failure has nothing to report.
  (void)fflush(stdout);

  std::string error;
  if (hosts.open(&error) == nullptr) {
    // The exit code tells, should standard error be unwritable too.
    (void)fprintf(stderr, "brevadok: %s\n", error.c_str());
    return 255;
  }
  setup_screen();
  hand_out_hook = hand_to_program;
  main_loop();
  restore_screen();
  hosts.close();
  return 0;
}
