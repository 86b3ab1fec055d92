// The host the PC's services ask.
#include "pc/host.h"

namespace pc {

Host* current_host = nullptr;

int Host::run_program(const char* const* /*argv*/, const char* const* /*leftovers*/,
                      std::string* error) {
  *error = "no terminal to give to it";
  return -1;
}

}  // namespace pc
