// The host the PC's services ask.
#include "pc/host.h"

namespace pc {

Host* current_host = nullptr;

}  // namespace pc
