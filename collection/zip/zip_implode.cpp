// Implode (ZIP method 6): copies from a sliding window of 4 or 8 KiB and
// literals, coded with two or three Shannon-Fano trees that the stream
// describes first.
//
// A tree is described by bit lengths, one per value. The description's
// codes are built from the longest length down, counting up from zero; they
// are the bitwise complements of the canonical codes that count up from the
// shortest length (values of one length in their own order), and they go
// out most significant bit first. So a decoder that inverts each bit it
// reads decodes canonical codes, which a count per length is enough for.
#include <cstring>

#include "collection/zip/lsb_bit_reader.h"
#include "collection/zip/zip_legacy.h"

namespace {

constexpr unsigned MAX_LENGTH = 16;
// Codes of at most this many bits are found with one look-up.
constexpr unsigned FAST_BITS = 9;

struct Tree {
  uint16_t count[MAX_LENGTH + 1];  // codes of each length
  uint8_t symbol[256];             // values by length, then by value
  // Indexed by the next FAST_BITS bits of the stream: value << 4 | length,
  // or 0 for a code longer than FAST_BITS.
  uint16_t fast[1u << FAST_BITS];
};

// Reads a tree's description at in[*at]: a byte holding the number of bytes
// that follow, less one, then bytes of (values - 1) << 4 | (length - 1) for
// runs of values of one length, which must make up n values.
ZipLegacyResult read_lengths(const uint8_t* in, size_t in_size, size_t* at, unsigned n,
                             uint8_t* lengths) {
  if (*at >= in_size) return ZIP_LEGACY_TRUNCATED;
  const unsigned bytes = in[(*at)++] + 1u;
  unsigned k = 0;
  for (unsigned i = 0; i < bytes; ++i) {
    if (*at >= in_size) return ZIP_LEGACY_TRUNCATED;
    const uint8_t b = in[(*at)++];
    const unsigned run = (b >> 4) + 1u;
    if (run > n - k) return ZIP_LEGACY_CORRUPT;
    memset(lengths + k, (b & 15) + 1, run);
    k += run;
  }
  return k == n ? ZIP_LEGACY_OK : ZIP_LEGACY_CORRUPT;
}

// Builds the decoding tables; false unless the lengths make a complete code.
bool build_tree(const uint8_t* lengths, unsigned n, Tree& t) {
  memset(t.count, 0, sizeof t.count);
  for (unsigned s = 0; s < n; ++s) ++t.count[lengths[s]];
  int left = 1;  // codes of the current length not yet taken
  for (unsigned len = 1; len <= MAX_LENGTH; ++len) {
    left = left * 2 - t.count[len];
    if (left < 0) return false;  // over-subscribed
  }
  if (left != 0) return false;  // under-subscribed
  uint16_t offset[MAX_LENGTH + 2];
  offset[1] = 0;
  for (unsigned len = 1; len <= MAX_LENGTH; ++len) offset[len + 1] = offset[len] + t.count[len];
  for (unsigned s = 0; s < n; ++s) t.symbol[offset[lengths[s]]++] = uint8_t(s);
  // The canonical codes again, in the same order, for the look-up table:
  // the stream carries each complemented, first bit first.
  memset(t.fast, 0, sizeof t.fast);
  unsigned code = 0;
  unsigned index = 0;
  for (unsigned len = 1; len <= FAST_BITS; ++len) {
    for (unsigned i = 0; i < t.count[len]; ++i, ++code, ++index) {
      unsigned stream = 0;  // the code's bits as the stream has them, the first at bit 0
      for (unsigned b = 0; b < len; ++b) stream |= (((code >> (len - 1 - b)) & 1) ^ 1) << b;
      const uint16_t entry = uint16_t(t.symbol[index] << 4 | len);
      for (unsigned rest = stream; rest < (1u << FAST_BITS); rest += 1u << len)
        t.fast[rest] = entry;
    }
    code <<= 1;
  }
  return true;
}

ZipLegacyResult read_tree(const uint8_t* in, size_t in_size, size_t* at, unsigned n, Tree& t) {
  uint8_t lengths[256];
  const ZipLegacyResult result = read_lengths(in, in_size, at, n, lengths);
  if (result != ZIP_LEGACY_OK) return result;
  return build_tree(lengths, n, t) ? ZIP_LEGACY_OK : ZIP_LEGACY_CORRUPT;
}

// Decodes one value; false with *result set at the end of the stream.
bool decode(LsbBitReader& in, const Tree& t, unsigned* value, ZipLegacyResult* result) {
  if (in.count >= FAST_BITS || in.fill(FAST_BITS)) {
    const uint16_t entry = t.fast[in.peek(FAST_BITS)];
    if (entry != 0) {
      in.drop(entry & 15);
      *value = entry >> 4;
      return true;
    }
  }
  // Bit by bit: code, first and index are the code so far, the first
  // canonical code of the current length and the first value's place.
  int code = 0;
  int first = 0;
  int index = 0;
  for (unsigned len = 1; len <= MAX_LENGTH; ++len) {
    uint32_t bit;
    if (!in.read(1, &bit)) {
      *result = ZIP_LEGACY_TRUNCATED;
      return false;
    }
    code |= int(bit ^ 1);
    const int count = t.count[len];
    if (code - first < count) {
      *value = t.symbol[index + code - first];
      return true;
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  *result = ZIP_LEGACY_CORRUPT;  // not reached with a complete code
  return false;
}

}  // namespace

ZipLegacyResult zip_explode(bool window_8k, bool literal_tree, const uint8_t* in, size_t in_size,
                            uint8_t* out, size_t out_size, bool whole, size_t* written) {
  size_t pos = 0;
  ZipLegacyResult result = ZIP_LEGACY_OK;
  Tree literals, lengths, distances;
  size_t at = 0;  // the trees' descriptions come first, in whole bytes
  if (out_size > 0) {
    if (literal_tree) result = read_tree(in, in_size, &at, 256, literals);
    if (result == ZIP_LEGACY_OK) result = read_tree(in, in_size, &at, 64, lengths);
    if (result == ZIP_LEGACY_OK) result = read_tree(in, in_size, &at, 64, distances);
  }
  LsbBitReader bits(in + at, in_size - at);
  const unsigned low_bits = window_8k ? 7 : 6;  // of the distance, sent as they are
  const unsigned min_length = literal_tree ? 3 : 2;
  while (result == ZIP_LEGACY_OK && pos < out_size) {
    uint32_t is_literal;
    if (!bits.read(1, &is_literal)) {
      result = ZIP_LEGACY_TRUNCATED;
      break;
    }
    if (is_literal) {
      unsigned c;
      uint32_t raw;
      if (literal_tree) {
        if (!decode(bits, literals, &c, &result)) break;
      } else if (bits.read(8, &raw)) {
        c = raw;
      } else {
        result = ZIP_LEGACY_TRUNCATED;
        break;
      }
      out[pos++] = uint8_t(c);
      continue;
    }
    uint32_t low, extra = 0;
    unsigned high, length;
    if (!bits.read(low_bits, &low)) {
      result = ZIP_LEGACY_TRUNCATED;
      break;
    }
    if (!decode(bits, distances, &high, &result) || !decode(bits, lengths, &length, &result)) break;
    if (length == 63 && !bits.read(8, &extra)) {
      result = ZIP_LEGACY_TRUNCATED;
      break;
    }
    const size_t distance = (size_t(high) << low_bits | low) + 1;
    size_t count = length + min_length + extra;
    if (count > out_size - pos) {
      count = out_size - pos;
      if (whole) result = ZIP_LEGACY_TOO_LONG;
    }
    // Bytes before the start of the member are zeros.
    for (size_t k = 0; k < count; ++k, ++pos) out[pos] = pos >= distance ? out[pos - distance] : 0;
  }
  if (written != nullptr) *written = pos;
  return result;
}
