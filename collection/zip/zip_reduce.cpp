// Reduce (ZIP methods 2 to 5): two stages. The first undoes the follower
// sets: each byte is coded by the byte before it (the last byte this stage
// gave out), as an index into that byte's set of likely followers or as
// itself. The second expands what that gives: the byte 90h (DLE) followed by
// 00h is a literal 90h; followed by anything else it starts a copy whose
// length and distance share the next bytes, split by the compression factor.
#include "collection/zip/lsb_bit_reader.h"
#include "collection/zip/zip_legacy.h"

namespace {

constexpr uint8_t DLE = 0x90;
constexpr unsigned MAX_FOLLOWERS = 32;

// The bits of an index into a set of n followers: as many as n - 1 needs,
// and at least one.
unsigned index_bits(unsigned n) {
  unsigned b = 1;
  while ((1u << b) < n) ++b;
  return b;
}

struct FollowerSets {
  uint8_t size[256];
  uint8_t bits[256];  // index_bits(size)
  uint8_t followers[256][MAX_FOLLOWERS];
};

// The sets come first, from byte 255 down to byte 0: a count in 6 bits,
// then that many bytes.
ZipLegacyResult read_sets(LsbBitReader& in, FollowerSets& sets) {
  for (int j = 255; j >= 0; --j) {
    uint32_t n;
    if (!in.read(6, &n)) return ZIP_LEGACY_TRUNCATED;
    if (n > MAX_FOLLOWERS) return ZIP_LEGACY_CORRUPT;
    sets.size[j] = uint8_t(n);
    sets.bits[j] = uint8_t(index_bits(n));
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t c;
      if (!in.read(8, &c)) return ZIP_LEGACY_TRUNCATED;
      sets.followers[j][i] = uint8_t(c);
    }
  }
  return ZIP_LEGACY_OK;
}

// The first stage: the next byte, coded by the one before it.
ZipLegacyResult next_byte(LsbBitReader& in, const FollowerSets& sets, uint8_t last, uint32_t* c) {
  const unsigned n = sets.size[last];
  uint32_t plain = 1;
  if (n > 0 && !in.read(1, &plain)) return ZIP_LEGACY_TRUNCATED;
  if (plain) return in.read(8, c) ? ZIP_LEGACY_OK : ZIP_LEGACY_TRUNCATED;
  uint32_t i;
  if (!in.read(sets.bits[last], &i)) return ZIP_LEGACY_TRUNCATED;
  if (i >= n) return ZIP_LEGACY_CORRUPT;
  *c = sets.followers[last][i];
  return ZIP_LEGACY_OK;
}

}  // namespace

ZipLegacyResult zip_unreduce(int factor, const uint8_t* in, size_t in_size, uint8_t* out,
                             size_t out_size, bool whole, size_t* written) {
  size_t pos = 0;
  ZipLegacyResult result = ZIP_LEGACY_OK;
  if (factor < 1 || factor > 4) {
    result = ZIP_LEGACY_UNSUPPORTED;
  } else if (out_size > 0) {
    LsbBitReader bits(in, in_size);
    FollowerSets sets;
    result = read_sets(bits, sets);
    // The second stage's state: 0 plain bytes, 1 after a DLE, 2 before the
    // length's extra byte, 3 before the distance's low byte.
    const unsigned length_bits = 8 - unsigned(factor);
    const unsigned length_mask = (1u << length_bits) - 1;
    int state = 0;
    unsigned v = 0;       // the byte after the DLE
    unsigned length = 0;  // the copy's length less 3
    uint8_t last = 0;     // the first stage's last byte
    while (result == ZIP_LEGACY_OK && pos < out_size) {
      uint32_t c;
      result = next_byte(bits, sets, last, &c);
      if (result != ZIP_LEGACY_OK) break;
      last = uint8_t(c);
      // The second stage.
      switch (state) {
        case 0:
          if (c == DLE) {
            state = 1;
          } else {
            out[pos++] = uint8_t(c);
          }
          break;
        case 1:
          if (c == 0) {
            out[pos++] = DLE;
            state = 0;
          } else {
            v = c;
            length = c & length_mask;
            state = length == length_mask ? 2 : 3;
          }
          break;
        case 2:
          length += c;
          state = 3;
          break;
        default: {
          // Bytes before the start of the member are zeros.
          const size_t distance = size_t(v >> length_bits) * 256 + c + 1;
          size_t count = length + 3;
          if (count > out_size - pos) {
            count = out_size - pos;
            if (whole) result = ZIP_LEGACY_TOO_LONG;
          }
          for (size_t k = 0; k < count; ++k, ++pos) {
            out[pos] = pos >= distance ? out[pos - distance] : 0;
          }
          state = 0;
          break;
        }
      }
    }
  }
  if (written != nullptr) *written = pos;
  return result;
}
