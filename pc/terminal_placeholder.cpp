// Temporary: lets the binary link until the terminal host lands. Delete when
// pc/terminal_host.cpp exists.
#include "pc/terminal_host.h"
namespace pc {
Host* open_terminal_host(std::string* error) {
  *error = "no terminal host in this build";
  return nullptr;
}
void close_terminal_host() {}
}  // namespace pc
