#pragma once
// The texts made of the option table: the forms of the command line, the
// lists of --help and the one form of a usage error.
#include <cstdio>

// The forms of the command line, one a line ("Usage: " before the first).
void print_command_forms(FILE* to);
// The program's own options (-h, --help, --version), for --help.
void print_program_options(FILE* to);
// The reading options, one a line, then how to switch one off.
void print_reading_options(FILE* to);
// Their names alone, a few to a line, and where to read more: what a
// mistake on the command line lists, short enough to leave its first line
// on the screen.
void print_reading_option_names(FILE* to);
// The text commands and their options, for --help.
void print_text_command_help(FILE* to);
// The keys of the browser, for --help.
void print_key_help(FILE* to);
// A mistake on the command line: "brevadok: " and what is wrong, the forms
// and the reading options, on standard error.
void print_usage_error(const char* what);
