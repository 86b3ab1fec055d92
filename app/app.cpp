// The command line, the usage text and the order of the program's phases.
#include "app/app.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/hand_over.h"
#include "browser/hand_out.h"
#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/start_view.h"
#include "browser/view_options.h"
#include "index/fatal.h"
#include "index/file_line_of.h"
#include "index/index_loader.h"
#include "index/window_table.h"
#include "options/command_line.h"
#include "options/option_help.h"
#include "textout/text_command.h"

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
  printf("\nOptions:\n");
  print_program_options(stdout);
  printf(
      "\nReading options (also from the environment variable BREVADOK), before the\n"
      "index file's name or among a text command's arguments:\n");
  print_reading_options(stdout);
  printf("\n");
  print_text_command_help(stdout);
  printf("\nKeys:\n");
  print_key_help(stdout);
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

int app_main(int argc, char** argv, const HostChoice& hosts) {
  const CommandLine line = parse_command_line(argc, argv, getenv("BREVADOK"));
  // The usage text and a mistake come with exit code 255 whether or not
  // they could be written: the code already says that the command line was
  // wrong.
  switch (line.form) {
    case FORM_ERROR:
      // The argument it names may hold control bytes: shown, never sent.
      print_usage_error(loader_text_shown(line.error.c_str(), stderr).c_str());
      return 255;
    case FORM_USAGE: print_usage(); return 255;
    case FORM_HELP: print_help(); return printed();
    case FORM_VERSION: printf("brevadok %s\n", BREVADOK_VERSION); return printed();
    case FORM_TEXT:
    case FORM_BROWSE: break;
  }
  // The reading options hold for the text commands too.
  for (const ReadingSetting& s : line.reading) set_reading_option(s);
  // --tag is the browser's form with a name to open at.
  const bool tag = line.form == FORM_TEXT && line.text.kind == TEXT_TAG;
  if (line.form == FORM_TEXT && !tag) return run_text_args(line.text);
  const char* index_name = tag ? line.text.collection.c_str() : line.index.c_str();
  // --view FILE: its folder is the collection, the file in the viewer.
  const char* view_file = line.view.empty() ? nullptr : line.view.c_str();
  if (view_file != nullptr) {
    struct stat st;
    const bool there = stat(view_file, &st) == 0;
    if (!there || !S_ISREG(st.st_mode)) {
      fprintf(stderr, "brevadok: --view: %s: %s\n", loader_text_shown(view_file, stderr).c_str(),
              there ? "not a regular file" : strerror(errno));
      return 255;
    }
  }

  fatal_text_shown = loader_text_shown;
  load_index(index_name);
  reset_ranges();
  int16_t view_line = -1;
  if (view_file != nullptr && (view_line = file_line_of(view_file)) < 0) {
    fprintf(stderr, "brevadok: --view: %s: no line of its folder's outline names it\n",
            loader_text_shown(view_file, stderr).c_str());
    return 255;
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
  if (tag) open_tag(line.text.operand.c_str());
  // A quit key in the list of the tag's definitions ends the run there.
  if (!quit_requested) main_loop();
  restore_screen();
  hosts.close();
  return 0;
}
