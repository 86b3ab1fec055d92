#pragma once
// CRC-32 as ZIP members carry it (the polynomial EDB88320h, reflected, with
// the register and the result inverted), so that a member decoded here is
// checked without loading a library for it.
#include <cstddef>
#include <cstdint>

// The CRC of the bytes that follow those whose CRC is crc (0 to begin).
uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size);
