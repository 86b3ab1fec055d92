// CRC-32, eight bytes a step with eight tables made when the program is
// compiled.
#include "collection/zip/crc32.h"

#include <array>

namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables make_tables() {
  Tables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  // tables[k][n]: the CRC of byte n followed by k zero bytes.
  for (int k = 1; k < 8; ++k) {
    for (uint32_t n = 0; n < 256; ++n) t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
  }
  return t;
}

constexpr Tables TABLES = make_tables();

}  // namespace

uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size) {
  uint32_t c = ~crc;
  for (; size >= 8; data += 8, size -= 8) {
    const uint32_t a = c ^ (uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                            uint32_t(data[3]) << 24);
    c = TABLES[7][a & 0xFF] ^ TABLES[6][(a >> 8) & 0xFF] ^ TABLES[5][(a >> 16) & 0xFF] ^
        TABLES[4][a >> 24] ^ TABLES[3][data[4]] ^ TABLES[2][data[5]] ^ TABLES[1][data[6]] ^
        TABLES[0][data[7]];
  }
  for (; size > 0; ++data, --size) c = TABLES[0][(c ^ *data) & 0xFF] ^ (c >> 8);
  return ~c;
}
