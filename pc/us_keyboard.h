#pragma once
// The scan codes of a PC's US keyboard, shared by the hosts that turn
// characters into BIOS keys.
#include <cstdint>

namespace pc {

// The scan code of the key that types a printable ASCII character
// (20h to 7Eh); 0 for every other byte.
uint8_t us_scan_code(uint8_t ch);

}  // namespace pc
