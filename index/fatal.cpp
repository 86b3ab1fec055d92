// The loader's fatal end and its allocation, through hooks tests can set.
#include "index/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void (*fatal_exit_hook)(int code) = nullptr;
void* (*alloc_hook)(size_t size) = nullptr;
char fatal_message[512];
char fatal_reason[512];
FILE* fatal_output = stdout;
FILE* fatal_reason_output = stderr;
std::string (*fatal_text_shown)(const char* text, FILE* to) = nullptr;

[[noreturn]] void fatal_exit(int code) {
  (void)fflush(stdout);  // as above: the code is the answer that counts
  if (fatal_exit_hook != nullptr) fatal_exit_hook(code);
  exit(code);
}

namespace {

std::string shown(const char* text, FILE* to) {
  return fatal_text_shown != nullptr ? fatal_text_shown(text, to) : std::string(text);
}

// The message is format with arg, written with arg as the stream shows it.
[[noreturn]] void end_with(const char* format, const char* arg, const char* arg_shown,
                           const char* why) {
  // Not looked at: the program ends with code 255 whether or not its
  // message could be written, and there is no other place to report to.
  (void)fprintf(fatal_output, format, arg_shown);
  snprintf(fatal_message, sizeof fatal_message, format, arg);
  snprintf(fatal_reason, sizeof fatal_reason, "%s", why);
  if (why[0] != '\0' && fatal_reason_output != nullptr) {
    // After the message, which stays the first line wherever both go.
    fflush(fatal_output);
    fprintf(fatal_reason_output, "brevadok: %s\n", shown(why, fatal_reason_output).c_str());
  }
  fatal_exit(255);
}

}  // namespace

[[noreturn]] void fatal_error(const char* message) { end_with("%s", message, message, ""); }

[[noreturn]] void fatal_error_because(const char* message, const char* why) {
  end_with("%s", message, message, why);
}

[[noreturn]] void fatal_error(const char* format, const char* arg) {
  fatal_error_why(format, arg, "");
}

[[noreturn]] void fatal_error_why(const char* format, const char* arg, const char* why) {
  end_with(format, arg, shown(arg, fatal_output).c_str(), why);
}

void* alloc_block(uint16_t size) { return alloc_hook != nullptr ? alloc_hook(size) : malloc(size); }

void* alloc_block_or_exit(uint16_t size) {
  void* block = alloc_block(size);
  if (block == nullptr) fatal_error("Error: not enough memory\n");
  return block;
}
