#pragma once
// Bits of a byte stream, least significant bit of each byte first, as the
// first ZIP methods write them. A value of n bits comes out with its first
// bit in the stream as bit 0. Reads never pass the end: a read that needs
// more bits than are left fails and takes nothing.
#include <cstddef>
#include <cstdint>

struct LsbBitReader {
  const uint8_t* next;
  const uint8_t* end;
  uint64_t bits = 0;   // the bits taken from the bytes and not yet used, the next at bit 0
  unsigned count = 0;  // how many of them

  LsbBitReader(const uint8_t* data, size_t size) : next(data), end(data + size) {}

  // Makes at least n (at most 57) bits ready if the stream still has them.
  bool fill(unsigned n) {
    while (count <= 56 && next < end) {
      bits |= uint64_t(*next++) << count;
      count += 8;
    }
    return count >= n;
  }
  // The next n ready bits (n at most count), not taken.
  uint32_t peek(unsigned n) const { return uint32_t(bits & ((uint64_t(1) << n) - 1)); }
  void drop(unsigned n) {
    bits >>= n;
    count -= n;
  }
  // Takes the next n (at most 32) bits as a value; false at the end of the stream.
  bool read(unsigned n, uint32_t* value) {
    if (count < n && !fill(n)) return false;
    *value = peek(n);
    drop(n);
    return true;
  }
};
