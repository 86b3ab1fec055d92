// The real-mode address space and its byte and word access.
#include "pc/memory.h"

#include <cstring>

namespace pc {

uint8_t address_space[ADDRESS_SPACE_SIZE];

void clear_memory() { std::memset(address_space, 0, sizeof address_space); }

void set_bios_geometry(int cols, int rows) {
  pokew(BIOS_DATA_SEG, BDA_COLUMNS, uint16_t(cols));
  poke(BIOS_DATA_SEG, BDA_ROWS_MINUS_1, uint8_t(rows - 1));
  // A BIOS rounds the page up to whole 256-byte blocks (80x25: 4096,
  // 40x25: 2048); the field is 16 bits, so the largest screens stop at FF00h.
  long page = (long(cols) * rows * 2 + 0xFF) & ~0xFFL;
  if (page > 0xFF00) page = 0xFF00;
  pokew(BIOS_DATA_SEG, BDA_PAGE_SIZE, uint16_t(page));
}

}  // namespace pc
