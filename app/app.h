#pragma once
// The program's phases in their order, on whatever host main chooses.
#include <string>

#include "pc/host.h"

struct HostChoice {
  // Returns the host to run the screen on, or null with a one-line message.
  pc::Host* (*open)(std::string* error);
  // Gives the terminal (or whatever stands behind the host) back.
  void (*close)();
};

int app_main(int argc, char** argv, const HostChoice& hosts);

// Prints the usage text on standard output.
void print_usage();
// The usage text and the forms of the argument (-h, --help).
void print_help();
