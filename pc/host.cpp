#include "pc/host.h"

namespace pc {

Host* current_host = nullptr;

}  // namespace pc
