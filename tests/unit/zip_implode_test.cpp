// The Implode decoder: round trips through the test compressor in both
// windows and with two and three trees, streams written bit by bit from the
// description, and damaged streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/zip/zip_legacy.h"
#include "tests/support/implode_encoder.h"
#include "tests/support/legacy_samples.h"
#include "tests/support/lsb_bit_writer.h"

namespace {

struct Decoded {
  ZipLegacyResult result;
  std::string out;
};

Decoded explode(bool window_8k, bool literal_tree, const std::string& in, size_t size,
                bool whole = true) {
  std::string out(size, '\x55');
  size_t written = size + 1;
  const ZipLegacyResult r =
      zip_explode(window_8k, literal_tree, reinterpret_cast<const uint8_t*>(in.data()), in.size(),
                  reinterpret_cast<uint8_t*>(out.data()), size, whole, &written);
  EXPECT_LE(written, size);
  out.resize(written);
  return {r, out};
}

Decoded explode(const ImplodeOptions& o, const std::string& in, size_t size, bool whole = true) {
  return explode(o.window_8k, o.literal_tree, in, size, whole);
}

TEST(Explode, RoundTripsThroughTheCompressor) {
  for (int variant = 0; variant < 4; ++variant) {
    const ImplodeOptions shapes[] = {
        {}, {.copies = false}, {.zeros_before_start = true}, {.flat_trees = true}};
    for (ImplodeOptions o : shapes) {
      o.window_8k = variant & 1;
      o.literal_tree = variant & 2;
      for (int kind = 0; kind < SAMPLE_KINDS; ++kind) {
        for (size_t size : {size_t(0), size_t(1), size_t(3), size_t(1000), size_t(50000)}) {
          const std::string data = legacy_sample(SampleKind(kind), unsigned(size + variant), size);
          const std::string packed = implode_encode(data, o);
          const Decoded d = explode(o, packed, data.size());
          ASSERT_EQ(d.result, ZIP_LEGACY_OK)
              << "variant " << variant << ", kind " << kind << ", size " << size;
          ASSERT_TRUE(d.out == data)
              << "variant " << variant << ", kind " << kind << ", size " << size;
        }
      }
    }
  }
}

// The description's example: the tree bytes 02 42 01 13 give the lengths
// (3, 3, 3, 3, 3, 2, 4, 4) and these codes, whose bits reversed are the
// table's "Order Restored" column.
TEST(Explode, TreeOfTheDescriptionsExample) {
  const std::vector<uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4};
  EXPECT_EQ(implode_tree_bytes(lengths), std::string("\x02\x42\x01\x13", 4));
  const std::vector<uint16_t> codes = implode_codes(lengths);
  const std::vector<uint16_t> expect = {0b101, 0b100, 0b011, 0b010, 0b001, 0b11, 0b0001, 0b0000};
  EXPECT_EQ(codes, expect);
  const char* restored[] = {"101", "001", "110", "010", "100", "11", "1000", "0000"};
  for (size_t v = 0; v < lengths.size(); ++v) {
    std::string reversed;
    for (unsigned b = 0; b < lengths[v]; ++b) reversed += char('0' + ((codes[v] >> b) & 1));
    EXPECT_EQ(reversed, restored[v]) << v;
  }
}

// A stream written from the description with trees of equal lengths: each
// value's code is then its distance from the last value, sent most
// significant bit first (with 8-bit literals, value v as the bits of
// 255 - v); distances and literals without a tree go as plain bits.
class FlatStream {
 public:
  FlatStream(bool window_8k, bool literal_tree)
      : low_bits_(window_8k ? 7 : 6),
        min_length_(literal_tree ? 3 : 2),
        literal_tree_(literal_tree) {
    if (literal_tree) head_ += std::string("\x0F", 1) + std::string(16, '\xF7');  // 256 of 8 bits
    for (int tree = 0; tree < 2; ++tree)
      head_ += std::string("\x03\xF5\xF5\xF5\xF5", 5);  // 64 of 6
  }
  FlatStream& literal(uint8_t c) {
    bits_.put_bit(1);
    if (literal_tree_) {
      bits_.put_msb_first(255u - c, 8);
    } else {
      bits_.put(c, 8);
    }
    return *this;
  }
  FlatStream& copy(unsigned distance, unsigned length) {
    bits_.put_bit(0);
    bits_.put((distance - 1) & ((1u << low_bits_) - 1), low_bits_);
    bits_.put_msb_first(63u - ((distance - 1) >> low_bits_), 6);
    const unsigned coded = length - min_length_ < 63 ? length - min_length_ : 63;
    bits_.put_msb_first(63u - coded, 6);
    if (coded == 63) bits_.put(length - min_length_ - 63, 8);
    return *this;
  }
  std::string bytes() const { return head_ + bits_.bytes(); }

 private:
  unsigned low_bits_, min_length_;
  bool literal_tree_;
  std::string head_;
  LsbBitWriter bits_;
};

TEST(Explode, StreamsWrittenFromTheDescription) {
  struct Case {
    const char* name;
    bool window_8k, literal_tree;
    std::string stream;
    std::string out;
  } cases[] = {
      {"literals in plain bits, a copy of 2", false, false,
       FlatStream(false, false).literal('H').literal('i').copy(2, 2).bytes(), "HiHi"},
      {"coded literals, a copy of 5", false, true,
       FlatStream(false, true).literal('H').literal('i').copy(2, 5).bytes(), "HiHiHiH"},
      {"the longest copy, with its extra byte", true, true,
       FlatStream(true, true).literal('Q').copy(1, 3 + 63 + 255).bytes(), std::string(322, 'Q')},
      {"the longest copy without a literal tree", false, false,
       FlatStream(false, false).literal('Q').copy(1, 2 + 63 + 255).bytes(), std::string(321, 'Q')},
      {"a copy from before the start reads zeros", false, false,
       FlatStream(false, false).literal('A').copy(10, 4).bytes(), std::string("A\0\0\0\0", 5)},
      {"a copy from before the start runs on into the text", true, true,
       FlatStream(true, true).literal('A').copy(2, 4).bytes(), std::string("A\0A\0A", 5)},
  };
  for (const Case& c : cases) {
    const Decoded d = explode(c.window_8k, c.literal_tree, c.stream, c.out.size());
    EXPECT_EQ(d.result, ZIP_LEGACY_OK) << c.name;
    EXPECT_EQ(d.out, c.out) << c.name;
  }
}

// The farthest each window reaches: its whole size back, and no further
// can be coded.
TEST(Explode, CopiesFromTheWindowsFarEnd) {
  for (bool window_8k : {false, true}) {
    const size_t window = window_8k ? 8192 : 4096;
    const std::string text = legacy_sample(SAMPLE_NOISE, 5, window);
    FlatStream s(window_8k, false);
    for (char c : text) s.literal(uint8_t(c));
    s.copy(unsigned(window), 30);
    const Decoded d = explode(window_8k, false, s.bytes(), window + 30);
    EXPECT_EQ(d.result, ZIP_LEGACY_OK);
    EXPECT_TRUE(d.out == text + text.substr(0, 30)) << window;
  }
}

TEST(Explode, BadTreesAreCorrupt) {
  const std::string six(std::string("\x03\xF5\xF5\xF5\xF5", 5));  // 64 values of 6 bits
  struct Case {
    const char* name;
    bool literal_tree;
    std::string trees;
    ZipLegacyResult result;
  } cases[] = {
      {"no trees", false, "", ZIP_LEGACY_TRUNCATED},
      {"a tree cut short", false, std::string("\x03\xF5\xF5", 3), ZIP_LEGACY_TRUNCATED},
      {"the second tree missing", false, six, ZIP_LEGACY_TRUNCATED},
      {"over-subscribed: 64 codes of 1 bit", false, std::string("\x03\xF0\xF0\xF0\xF0", 5) + six,
       ZIP_LEGACY_CORRUPT},
      {"over-subscribed: one code of 5 bits too many", false,
       std::string("\x04\xF5\xF5\xF5\xE5\x04", 6) + six, ZIP_LEGACY_CORRUPT},
      {"under-subscribed: 64 codes of 7 bits", false, six + std::string("\x03\xF6\xF6\xF6\xF6", 5),
       ZIP_LEGACY_CORRUPT},
      {"under-subscribed: one code of 7 bits for one of 6", false,
       std::string("\x04\xF5\xF5\xF5\xE5\x06", 6) + six, ZIP_LEGACY_CORRUPT},
      {"more values than the tree has", false, std::string("\x04\xF5\xF5\xF5\xF5\x05", 6) + six,
       ZIP_LEGACY_CORRUPT},
      {"fewer values than the tree has", false, std::string("\x02\xF5\xF5\xF5", 4) + six,
       ZIP_LEGACY_CORRUPT},
      {"a literal tree of 255 values", true,
       std::string("\x0F", 1) + std::string(15, '\xF7') + "\xE7" + six + six, ZIP_LEGACY_CORRUPT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(explode(false, c.literal_tree, c.trees, 4).result, c.result) << c.name;
  }
}

TEST(Explode, StreamsCutAtEveryByte) {
  for (int variant = 0; variant < 4; ++variant) {
    const ImplodeOptions o = {.window_8k = bool(variant & 1), .literal_tree = bool(variant & 2)};
    const std::string data = legacy_sample(SAMPLE_TEXT, unsigned(variant), 2500);
    const std::string packed = implode_encode(data, o);
    for (size_t cut = 0; cut < packed.size(); ++cut) {
      const Decoded d = explode(o, packed.substr(0, cut), data.size());
      ASSERT_EQ(d.result, ZIP_LEGACY_TRUNCATED) << "variant " << variant << ", cut at " << cut;
      ASSERT_EQ(d.out, data.substr(0, d.out.size())) << "variant " << variant << ", cut " << cut;
    }
  }
}

TEST(Explode, MoreOrFewerBytesThanTheHeaderSays) {
  const std::string data = "ABCD" + std::string(200, 'x');
  const std::string packed = implode_encode(data);
  EXPECT_EQ(explode({}, packed, data.size() + 1).result, ZIP_LEGACY_TRUNCATED);
  const Decoded d = explode({}, packed, data.size() - 1);
  EXPECT_EQ(d.result, ZIP_LEGACY_TOO_LONG);
  EXPECT_EQ(d.out, data.substr(0, data.size() - 1));
  const std::string copy_past_end = FlatStream(false, false).literal('A').copy(1, 9).bytes();
  EXPECT_EQ(explode(false, false, copy_past_end, 5).result, ZIP_LEGACY_TOO_LONG);
}

TEST(Explode, FirstBytesOfALongerMember) {
  const ImplodeOptions o = {.window_8k = true, .literal_tree = true};
  const std::string data = legacy_sample(SAMPLE_RUNS, 8, 30000);
  const std::string packed = implode_encode(data, o);
  for (size_t size : {size_t(1), size_t(999), size_t(29999)}) {
    const Decoded d = explode(o, packed, size, false);
    EXPECT_EQ(d.result, ZIP_LEGACY_OK) << size;
    EXPECT_EQ(d.out, data.substr(0, size)) << size;
  }
}

}  // namespace
