#pragma once
// The commands that hand a collection's text to other tools: --grep,
// --cat, --list and --check. They load the collection as the browser does,
// read its files with the viewer's rules, write to standard output and
// standard error, and never touch the terminal.
#include <cstdio>
#include <string>

#include "options/command_line.h"

// Runs the text command that the arguments name and sets *status to its
// exit status; false when they name none (nothing was done). A usage error
// is told on standard error, with status 255. The reading options among
// the arguments are the caller's to set (app/ sets them before it runs one).
bool run_text_command(int argc, char** argv, int* status);

// Runs the text command of args (parsed without a mistake); its exit status.
int run_text_args(const TextArgs& args);

// A name or a reason of the loader as it is written to a stream: on one
// line, its control bytes shown, never sent (the loader's fatal_text_shown).
std::string loader_text_shown(const char* text, FILE* to);
