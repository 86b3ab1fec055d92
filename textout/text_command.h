#pragma once
// The commands that hand a collection's text to other tools: --grep,
// --cat, --list and --check. They load the collection as the browser does,
// read its files with the viewer's rules, write to standard output and
// standard error, and never touch the terminal.
#include <cstdio>
#include <string>

// Runs the text command that the arguments name and sets *status to its
// exit status; false when they name none (nothing was done).
bool run_text_command(int argc, char** argv, int* status);

// A name or a reason of the loader as it is written to a stream: on one
// line, its control bytes shown, never sent (the loader's fatal_text_shown).
std::string loader_text_shown(const char* text, FILE* to);

// The forms of the command line, one a line ("Usage: " before the first).
void print_command_forms(FILE* to);
// The text commands and their options, for --help.
void print_text_command_help(FILE* to);
