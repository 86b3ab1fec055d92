#pragma once
// Bits into bytes, least significant bit of each byte first, as the first
// ZIP methods write them (the writing side of collection/zip/lsb_bit_reader.h).
#include <cstdint>
#include <string>

class LsbBitWriter {
 public:
  // Appends the low n bits of value, bit 0 first.
  void put(uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) put_bit((value >> i) & 1);
  }
  // Appends the low n bits of code, most significant first (a Shannon-Fano
  // or Huffman code as it goes out).
  void put_msb_first(uint32_t code, unsigned n) {
    for (unsigned i = n; i-- > 0;) put_bit((code >> i) & 1);
  }
  void put_bit(unsigned bit) {
    if (used_ == 0) bytes_.push_back('\0');
    if (bit) bytes_.back() = char(uint8_t(bytes_.back()) | (1u << used_));
    used_ = (used_ + 1) & 7;
  }
  // The bytes so far, the last one padded with zero bits.
  const std::string& bytes() const { return bytes_; }
  uint64_t bit_count() const { return bytes_.size() * 8 - (used_ ? 8 - used_ : 0); }

 private:
  std::string bytes_;
  unsigned used_ = 0;  // bits used in the last byte; 0 when it is full
};
