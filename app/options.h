#pragma once
// The reading options: from the environment variable BREVADOK (as less takes
// LESS), then from the command line, the later winning (the grammar is
// options/command_line.h; the options are rows of options/option_table.h).

// Sets the options of BREVADOK and of the arguments after the program name
// up to the first one that is not a reading option. Returns how many
// arguments it took, or -1 after a usage error on standard error that names
// the option it could not take. An argument that begins with "--" and is
// followed by another argument must be an option the program knows; the
// last argument is left to the usual rules (it may be an index file's name).
int take_reading_options(int argc, char** argv);
