// The Reduce decoder. No decoder at hand reads Reduce, so besides round
// trips through the test compressor, each stage is checked on streams
// written here bit by bit and byte by byte from the description.
#include <gtest/gtest.h>

#include <string>

#include "collection/zip/zip_legacy.h"
#include "tests/support/legacy_samples.h"
#include "tests/support/lsb_bit_writer.h"
#include "tests/support/reduce_encoder.h"

namespace {

struct Decoded {
  ZipLegacyResult result;
  std::string out;
};

Decoded unreduce(int factor, const std::string& in, size_t size, bool whole = true) {
  std::string out(size, '\x55');
  size_t written = size + 1;
  const ZipLegacyResult r =
      zip_unreduce(factor, reinterpret_cast<const uint8_t*>(in.data()), in.size(),
                   reinterpret_cast<uint8_t*>(out.data()), size, whole, &written);
  EXPECT_LE(written, size);
  out.resize(written);
  return {r, out};
}

// A first-stage stream with every follower set empty: each byte as it is.
std::string plain(const std::string& bytes) { return reduce_pack(bytes, FollowerSets{}); }

TEST(Unreduce, RoundTripsThroughTheCompressor) {
  const ReduceOptions variants[] = {
      {.copies = false},
      {.max_followers = 0},
      {.max_followers = 1},
      {.max_followers = 2},
      {.max_followers = 7},
      {},
      {.zeros_before_start = true},
  };
  for (int factor = 1; factor <= 4; ++factor) {
    for (ReduceOptions options : variants) {
      options.factor = factor;
      for (int kind = 0; kind < SAMPLE_KINDS; ++kind) {
        for (size_t size : {size_t(0), size_t(1), size_t(5), size_t(900), size_t(40000)}) {
          const std::string data = legacy_sample(SampleKind(kind), unsigned(size + factor), size);
          const std::string packed = reduce_encode(data, options);
          const Decoded d = unreduce(factor, packed, data.size());
          ASSERT_EQ(d.result, ZIP_LEGACY_OK)
              << "factor " << factor << ", kind " << kind << ", size " << size;
          ASSERT_TRUE(d.out == data) << "factor " << factor << ", kind " << kind << ", size "
                                     << size << ", max followers " << options.max_followers;
        }
      }
    }
  }
}

// The compressor's inputs reach what they are meant to: copies with the
// extra length byte and from the far end of each factor's window, and
// literal DLE bytes.
TEST(Unreduce, CompressorReachesEveryKindOfSequence) {
  for (int factor = 1; factor <= 4; ++factor) {
    const unsigned length_bits = 8 - unsigned(factor);
    const unsigned mask = (1u << length_bits) - 1;
    std::string data = legacy_sample(SAMPLE_ESCAPES, 1, 2000);
    data += legacy_sample(SAMPLE_RUNS, 2, 20000);
    // Noise, then its start again from as far back as the window reaches.
    const size_t window = 256u << factor;
    const std::string noise = legacy_sample(SAMPLE_NOISE, unsigned(factor), window);
    data += noise + noise.substr(0, 40);
    const std::string runs = reduce_runs(data, {.factor = factor});
    bool literal_dle = false, extra_length = false, far = false;
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      if (uint8_t(runs[i]) != 0x90) continue;
      const uint8_t v = uint8_t(runs[i + 1]);
      if (v == 0) {
        literal_dle = true;
      } else {
        extra_length |= (v & mask) == mask;
        far |= unsigned(v >> length_bits) == (1u << factor) - 1;
      }
      i += v == 0 ? 1 : (v & mask) == mask ? 3 : 2;
    }
    EXPECT_TRUE(literal_dle) << factor;
    EXPECT_TRUE(extra_length) << factor;
    EXPECT_TRUE(far) << factor;
    const Decoded d =
        unreduce(factor, reduce_pack(runs, reduce_follower_sets(runs, 32)), data.size());
    EXPECT_EQ(d.result, ZIP_LEGACY_OK);
    EXPECT_TRUE(d.out == data) << factor;
  }
}

// The first stage as the description lays it out: the sets from byte 255
// down to byte 0, each a 6-bit count and its bytes; then each byte after a
// byte with an empty set in 8 bits, else a flag bit (1: 8 bits follow; 0:
// an index into the set, in as many bits as the set's size less one needs,
// at least one).
TEST(Unreduce, FollowerSetsAsTheDescriptionLaysThemOut) {
  LsbBitWriter w;
  for (int j = 255; j >= 0; --j) {
    if (j == 'A') {
      w.put(3, 6);
      w.put('B', 8);
      w.put('A', 8);
      w.put('C', 8);
    } else if (j == 0) {
      w.put(1, 6);
      w.put('A', 8);
    } else {
      w.put(0, 6);
    }
  }
  w.put(0, 1);    // after byte 0 (the start): follower 0 of {A}, in one bit
  w.put(0, 1);    // A
  w.put(0, 1);    // after A: follower 2 of {B, A, C}, in two bits
  w.put(2, 2);    // C
  w.put('X', 8);  // after C, whose set is empty: X
  w.put('A', 8);  // after X: A
  w.put(1, 1);    // after A: not a follower
  w.put('Z', 8);  // Z
  w.put(0, 1);    // after Z (empty set): 8 bits
  w.put(0, 7);    // (the rest of byte 0)
  const Decoded d = unreduce(1, w.bytes(), 6);
  EXPECT_EQ(d.result, ZIP_LEGACY_OK);
  EXPECT_EQ(d.out, std::string("ACXAZ\0", 6));
}

// The second stage as the description gives it, for each factor F: after
// DLE, a byte V (0: a literal DLE); V's low 8 - F bits are the length less
// 3, all ones meaning that the next byte adds to it; then a byte C, and the
// copy starts (V's high F bits) * 256 + C + 1 bytes back, with zeros before
// the start.
TEST(Unreduce, RunsAndCopiesAsTheDescriptionGivesThem) {
  struct Case {
    const char* name;
    int factor;
    std::string bytes;
    std::string out;
  } cases[] = {
      {"a literal DLE", 1,
       std::string("A\x90\x00"
                   "B",
                   4),
       "A\x90"
       "B"},
      {"a copy of 4 from 3 back", 1, "ABC\x90\x01\x02", "ABCABCA"},
      {"a copy from the byte before", 2, std::string("Z\x90\x03\x00", 4), "ZZZZZZZ"},
      {"an extra length byte, factor 1", 1, std::string("Q\x90\x7F\x0A\x00", 5),
       "Q" + std::string(140, 'Q')},
      {"an extra length byte, factor 4", 4, std::string("Q\x90\x0F\x01\x00", 5),
       "Q" + std::string(19, 'Q')},
      {"the far end of factor 1's window", 1, "X" + std::string(511, 'a') + "\x90\x81\xFF",
       "X" + std::string(511, 'a') + "Xaaa"},
      {"the far end of factor 4's window", 4, "X" + std::string(4095, 'a') + "\x90\xF1\xFF",
       "X" + std::string(4095, 'a') + "Xaaa"},
      {"a copy from before the start", 3, std::string("XY\x90\x01\x09", 5),
       std::string("XY\0\0\0\0", 6)},
      {"a copy that reaches past the start", 1, std::string("XY\x90\x02\x02", 5),
       std::string("XY\0XY\0X", 7)},
  };
  for (const Case& c : cases) {
    const Decoded d = unreduce(c.factor, plain(c.bytes), c.out.size());
    EXPECT_EQ(d.result, ZIP_LEGACY_OK) << c.name;
    EXPECT_EQ(d.out, c.out) << c.name;
  }
}

TEST(Unreduce, BadInput) {
  struct Case {
    const char* name;
    int factor;
    std::string stream;
    size_t size;
    ZipLegacyResult result;
  } cases[] = {
      {"no follower sets", 1, "", 1, ZIP_LEGACY_TRUNCATED},
      {"a set of 33", 1, std::string("\x21", 1), 1, ZIP_LEGACY_CORRUPT},
      {"the stream ends after the sets", 1, plain(""), 1, ZIP_LEGACY_TRUNCATED},
      {"DLE at the end", 1, plain("AB\x90"), 3, ZIP_LEGACY_TRUNCATED},
      {"DLE and a length at the end", 2, plain("AB\x90\x05"), 3, ZIP_LEGACY_TRUNCATED},
      {"DLE and a length wanting its extra byte at the end", 2, plain("AB\x90\x3F"), 3,
       ZIP_LEGACY_TRUNCATED},
      {"DLE, lengths, no distance", 2, plain("AB\x90\x3F\x01"), 3, ZIP_LEGACY_TRUNCATED},
      {"a copy past the member's end", 1, plain("AB\x90\x05\x01"), 5, ZIP_LEGACY_TOO_LONG},
      {"a literal past the member's end", 1, plain("ABC"), 2, ZIP_LEGACY_OK},
      {"factor 0", 0, plain("AB"), 2, ZIP_LEGACY_UNSUPPORTED},
      {"factor 5", 5, plain("AB"), 2, ZIP_LEGACY_UNSUPPORTED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unreduce(c.factor, c.stream, c.size).result, c.result) << c.name;
  }
  // An index past its set: the set of byte 0 holds three, the index
  // (two bits) is 3.
  LsbBitWriter w;
  for (int j = 255; j > 0; --j) w.put(0, 6);
  w.put(3, 6);
  w.put('A', 8);
  w.put('B', 8);
  w.put('C', 8);
  w.put(0, 1);
  w.put(3, 2);
  EXPECT_EQ(unreduce(1, w.bytes(), 1).result, ZIP_LEGACY_CORRUPT);
}

TEST(Unreduce, StreamsCutAtEveryByte) {
  for (int factor = 1; factor <= 4; ++factor) {
    const std::string data = legacy_sample(SAMPLE_ESCAPES, unsigned(factor), 1500);
    const std::string packed = reduce_encode(data, {.factor = factor});
    for (size_t cut = 0; cut < packed.size(); ++cut) {
      const Decoded d = unreduce(factor, packed.substr(0, cut), data.size());
      ASSERT_EQ(d.result, ZIP_LEGACY_TRUNCATED) << "factor " << factor << ", cut at " << cut;
      ASSERT_EQ(d.out, data.substr(0, d.out.size())) << "factor " << factor << ", cut at " << cut;
    }
  }
}

TEST(Unreduce, MoreOrFewerBytesThanTheHeaderSays) {
  const std::string data = "ABCD" + std::string(300, 'x');  // ends in a long copy
  const std::string packed = reduce_encode(data, {.factor = 2});
  // Fewer: the stream ends first (the zero bits that fill its last byte
  // may give a few bytes more, as the CRC would tell).
  Decoded d = unreduce(2, packed, data.size() + 100);
  EXPECT_EQ(d.result, ZIP_LEGACY_TRUNCATED);
  EXPECT_EQ(d.out.substr(0, data.size()), data);
  // More: the last copy runs past the end.
  d = unreduce(2, packed, data.size() - 1);
  EXPECT_EQ(d.result, ZIP_LEGACY_TOO_LONG);
  EXPECT_EQ(d.out, data.substr(0, data.size() - 1));
}

TEST(Unreduce, FirstBytesOfALongerMember) {
  const std::string data = legacy_sample(SAMPLE_RUNS, 4, 30000);
  const std::string packed = reduce_encode(data, {.factor = 3});
  for (size_t size : {size_t(1), size_t(333), size_t(29999)}) {
    const Decoded d = unreduce(3, packed, size, false);
    EXPECT_EQ(d.result, ZIP_LEGACY_OK) << size;
    EXPECT_EQ(d.out, data.substr(0, size)) << size;
  }
}

}  // namespace
