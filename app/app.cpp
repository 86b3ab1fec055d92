// The command line, the usage text and the order of the program's phases.
#include "app/app.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/hand_over.h"
#include "app/options.h"
#include "browser/hand_out.h"
#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/start_view.h"
#include "index/file_line_of.h"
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
  const char* index_name = DEFAULT_INDEX;
  // --view FILE: the file's folder is the collection, the file in the viewer.
  std::string view_folder;
  const char* view_file = nullptr;
  if (argc >= 2 && strcmp(argv[1], "--view") == 0) {
    if (argc != 3) {
      fprintf(stderr, "brevadok: --view needs the name of one FILE\n");
      print_command_forms(stderr);
      return 255;
    }
    view_file = argv[2];
    struct stat st;
    const bool there = stat(view_file, &st) == 0;
    if (!there || !S_ISREG(st.st_mode)) {
      fprintf(stderr, "brevadok: --view: %s: %s\n", view_file,
              there ? "not a regular file" : strerror(errno));
      return 255;
    }
    const char* slash = strrchr(view_file, '/');
    view_folder = slash == nullptr     ? std::string(".")
                  : slash == view_file ? std::string("/")
                                       : std::string(view_file, size_t(slash - view_file));
    index_name = view_folder.c_str();
    argc = 1;
  }
  if (argc == 2 && unknown_option(argv[1])) {
    fprintf(stderr, "brevadok: unknown option %s\n", argv[1]);
    print_command_forms(stderr);
    return 255;
  }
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

  load_index(index_name);
  reset_ranges();
  int16_t view_line = -1;
  if (view_file != nullptr) {
    view_line = file_line_of(view_file);
    if (view_line < 0) {
      fprintf(stderr, "brevadok: --view: %s: no line of its folder's outline names it\n",
              view_file);
      return 255;
    }
  }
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
  if (view_line >= 0) start_in_viewer(view_line);
  hand_out_hook = hand_to_program;
  main_loop();
  restore_screen();
  hosts.close();
  return 0;
}
