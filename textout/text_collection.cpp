// Loading the collection for a text command: the loader's messages on
// standard error, and grep's exit status for trouble.
#include "textout/text_collection.h"

#include <cstdio>
#include <cstdlib>

#include "index/fatal.h"
#include "index/index_loader.h"
#include "index/window_table.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

namespace {

[[noreturn]] void exit_in_trouble(int) {
  fflush(stderr);
  exit(TEXT_EXIT_TROUBLE);
}

// The loader's seams as the text commands set them, put back however
// loading ends (a test's hook may throw).
struct FatalSeams {
  FILE* output = fatal_output;
  void (*hook)(int) = fatal_exit_hook;
  std::string (*shown)(const char*, FILE*) = fatal_text_shown;
  FatalSeams() {
    fatal_output = stderr;
    if (hook == nullptr) fatal_exit_hook = exit_in_trouble;
    fatal_text_shown = loader_text_shown;
  }
  ~FatalSeams() {
    fatal_output = output;
    fatal_exit_hook = hook;
    fatal_text_shown = shown;
  }
};

}  // namespace

std::string loader_text_shown(const char* text, FILE* to) {
  return locale_text_in_form(text, stream_form(fileno(to)));
}

void load_text_collection(const std::string& collection) {
  FatalSeams seams;
  load_index(collection.c_str());
  reset_ranges();
}
