// The Shrink decoder: round trips through the test compressor, a stream
// written bit by bit, and damaged streams, each ending in a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collection/zip/crc32.h"
#include "collection/zip/zip_legacy.h"
#include "tests/support/legacy_samples.h"
#include "tests/support/lsb_bit_writer.h"
#include "tests/support/shrink_encoder.h"

namespace {

struct Decoded {
  ZipLegacyResult result;
  std::string out;  // the bytes written
};

Decoded unshrink(const std::string& in, size_t size, bool whole = true) {
  std::string out(size, '\x55');
  size_t written = size + 1;
  const ZipLegacyResult r =
      zip_unshrink(reinterpret_cast<const uint8_t*>(in.data()), in.size(),
                   reinterpret_cast<uint8_t*>(out.data()), size, whole, &written);
  EXPECT_LE(written, size);
  out.resize(written);
  return {r, out};
}

// A stream of codes as they are given: a byte value or code, WIDEN for 256
// then 1, CLEAR for 256 then 2; the width follows the widenings.
constexpr int WIDEN = -1;
constexpr int CLEAR = -2;
std::string codes(const std::vector<int>& list) {
  LsbBitWriter w;
  unsigned width = 9;
  for (int c : list) {
    if (c == WIDEN || c == CLEAR) {
      w.put(256, width);
      w.put(c == WIDEN ? 1 : 2, width);
      if (c == WIDEN) ++width;
    } else {
      w.put(unsigned(c), width);
    }
  }
  return w.bytes();
}

struct OptionCase {
  const char* name;
  ShrinkOptions options;
  bool clears;          // the inputs of some size are meant to reach partial clears
  bool widens;          // and codes past 9 bits
  bool differs = true;  // and clears where unzip's narrower rule frees other codes
};

// Small tables and frequent clears shun entries that are their own prefix
// (see ClearsCostingFarMoreThanTheirOutputAreRefused). Clearing only when
// the table is full, the last code given out is always the highest (the
// highest leaf is freed and refilled last), so unzip's narrower clear
// frees the same codes.
const OptionCase OPTION_CASES[] = {
    {"clear when full", {}, true, true, false},
    {"clear when no code below 300 is free",
     {.clear_at = 300, .shun_own_prefix = true},
     true,
     false},
    {"clear below 2000, widen early",
     {.clear_at = 2000, .widen_early = true, .shun_own_prefix = true},
     true,
     true},
    {"clear after every code",
     {.clear_at = 0, .clear_every = 1, .shun_own_prefix = true},
     true,
     false},
    {"clear after every 5 codes",
     {.clear_at = 0, .clear_every = 5, .shun_own_prefix = true},
     true,
     false},
    {"clear every 37 codes and when full",
     {.clear_every = 37, .widen_early = true, .shun_own_prefix = true},
     true,
     true},
    {"never clear: a full table is read on", {.clear_at = 0}, false, true, false},
    {"clear the empty table first", {.clear_at_start = true}, true, true, false},
};

TEST(Unshrink, RoundTripsThroughTheCompressor) {
  for (const OptionCase& oc : OPTION_CASES) {
    ShrinkStats total;
    for (int kind = 0; kind < SAMPLE_KINDS; ++kind) {
      for (size_t size :
           {size_t(0), size_t(1), size_t(2), size_t(300), size_t(7000), size_t(40000)}) {
        const std::string data = legacy_sample(SampleKind(kind), unsigned(size), size);
        ShrinkStats stats;
        const std::string packed = shrink_encode(data, oc.options, &stats);
        total.clears += stats.clears;
        total.widenings += stats.widenings;
        total.unzip_differs |= stats.unzip_differs;
        total.table_filled |= stats.table_filled;
        const Decoded d = unshrink(packed, data.size());
        ASSERT_EQ(d.result, ZIP_LEGACY_OK) << oc.name << ", kind " << kind << ", size " << size;
        ASSERT_TRUE(d.out == data) << oc.name << ", kind " << kind << ", size " << size;
      }
    }
    EXPECT_EQ(total.clears > 0, oc.clears) << oc.name;
    EXPECT_EQ(total.widenings > 0, oc.widens) << oc.name;
    EXPECT_EQ(total.unzip_differs, oc.differs) << oc.name;
    if (!oc.clears) {
      EXPECT_TRUE(total.table_filled) << oc.name;
    }
  }
}

// Long DOS sources cleared before the table is full (as an encoder does
// when its output grows worse), and when it is: after a clear the table
// refills its holes lowest first, so a clear before the refill ends finds
// leaves above the last code given out, which unzip's rule keeps and the
// description's frees. Every byte reads back.
TEST(Unshrink, LongSourcesClearedEarly) {
  for (unsigned seed = 0; seed < 4; ++seed) {
    const std::string data = legacy_sample(SAMPLE_TEXT, seed, 185000);
    ShrinkStats stats;
    const std::string packed = shrink_encode(data, {.clear_every = 300}, &stats);
    ASSERT_GT(stats.clears, 2u) << seed;
    ASSERT_TRUE(stats.unzip_differs) << seed;
    const Decoded d = unshrink(packed, data.size());
    ASSERT_EQ(d.result, ZIP_LEGACY_OK) << seed;
    ASSERT_TRUE(d.out == data) << seed << ": first wrong byte at "
                               << std::mismatch(d.out.begin(), d.out.end(), data.begin()).first -
                                      d.out.begin();
  }
}

// "ABABABA": A, B, 257 (AB), 259 (the entry being added: ABA). Codes of 9
// bits, least significant bit first.
TEST(Unshrink, ReadsCodesLeastSignificantBitFirst) {
  // 65 = 0 0100 0001, 66 = 0 0100 0010, 257 = 1 0000 0001, 259 = 1 0000 0011.
  const std::string stream = codes({'A', 'B', 257, 259});
  EXPECT_EQ(stream, std::string("\x41\x84\x04\x1C\x08", 5));
  const Decoded d = unshrink(stream, 7);
  EXPECT_EQ(d.result, ZIP_LEGACY_OK);
  EXPECT_EQ(d.out, "ABABABA");
}

// Where entries go and what a partial clear frees, as the description says.
TEST(Unshrink, PartialClearCases) {
  struct Case {
    const char* name;
    std::vector<int> codes;
    const char* out;
  } cases[] = {
      // 257 AB, 258 BA, 259 ABB; the clear keeps 257 (259's prefix), frees
      // 258 and 259; A then goes to 258 (BA), and 259 is added by itself.
      {"a clear frees leaves and keeps prefixes",
       {'A', 'B', 257, 'B', CLEAR, 'A', 259},
       "ABABBAAA"},
      {"freed codes are given out again lowest first",
       {'A', 'B', 257, 'B', CLEAR, 'A', 258},
       "ABABBABA"},
      {"a clear before any code is a clear of nothing", {CLEAR, 'A', 'B', 257}, "ABAB"},
      {"clearing twice", {'A', CLEAR, CLEAR, 'B', 'C', 257}, "ABCAB"},
      // 257 AB, 258 BC, 259 CB, 260 BCC, 261 CBX: the clear keeps 258 and
      // 259; P goes to 257. The second clear looks at the whole table, not
      // only at 257 (the last entry made since the first clear), and frees
      // all three, no entry having a prefix above 256: R goes to 257 (PR),
      // S to 258 (RS) (unzip: S to 260, and 258 is still BC).
      {"a clear looks at the whole table",
       {'A', 'B', 'C', 258, 259, 'X', CLEAR, 'P', CLEAR, 'R', 'S', 258},
       "ABCBCCBXPRSRS"},
      // 257 AB, 258 BC, 259 CD, 260 DC; the clear frees all, and X adds 257
      // with the freed 259 as its prefix; Y adds 258. The second clear
      // frees 257 and 258, and 259, free already, stays free though it is
      // 257's prefix: P goes to 257, Q to 258, and 259 is the entry being
      // added, QQ (unzip takes 259 out of use and refuses the code).
      {"a free code that was a prefix is given out again",
       {'A', 'B', 'C', 'D', 259, CLEAR, 'X', 'Y', CLEAR, 'P', 'Q', 259},
       "ABCDCDXYPQQQ"},
      {"widening before the first code", {WIDEN, 'A', 'B', 257}, "ABAB"},
      // The clear frees 257 (AB) and 258 (BA); C adds 257 with prefix 257.
      // That entry is its own prefix and so never freed: after the second
      // clear, E goes to 258 again.
      {"an entry that is its own prefix stays",
       {'A', 'B', 257, CLEAR, 'C', 'D', CLEAR, 'E', 258},
       "ABABCDEDE"},
  };
  for (const Case& c : cases) {
    const std::string expect = c.out;
    const Decoded d = unshrink(codes(c.codes), expect.size());
    EXPECT_EQ(d.result, ZIP_LEGACY_OK) << c.name;
    EXPECT_EQ(d.out, expect) << c.name;
  }
}

TEST(Unshrink, BadCodesAreCorrupt) {
  struct Case {
    const char* name;
    std::vector<int> codes;
  } cases[] = {
      {"a code past the table", {'A', 'B', 300}},
      {"an entry as the first code", {257}},
      {"a control code other than 1 and 2", {'A', 256, 3}},
      {"widening past 13 bits", {'A', WIDEN, WIDEN, WIDEN, WIDEN, WIDEN}},
      {"a freed code", {'A', 'B', 'C', 258, CLEAR, 'D', 259}},
      // 257 AB, 258 BA; the clear frees both, and A adds 257 with prefix
      // 257: an entry that is its own prefix.
      {"a self-referencing code", {'A', 'B', 257, CLEAR, 'C', 'D', 257}},
      // 257 AB, 258 BC, 259 CD, 260 DC; the clear frees all, X adds 257
      // with the freed prefix 259.
      {"an entry whose prefix is free", {'A', 'B', 'C', 'D', 259, CLEAR, 'X', 'Y', 257}},
  };
  for (const Case& c : cases) {
    const Decoded d = unshrink(codes(c.codes), 100);
    EXPECT_EQ(d.result, ZIP_LEGACY_CORRUPT) << c.name;
  }
}

// Clearing after every code lets entries that are their own prefix pile
// up below the cursor, so that every clear walks most of the table for a
// byte or two of output: such a stream is refused long before it would
// have cost minutes. The same text, clears put off so that none is made,
// decodes.
TEST(Unshrink, ClearsCostingFarMoreThanTheirOutputAreRefused) {
  const std::string data = legacy_sample(SAMPLE_FEW_LETTERS, 5, 7000);
  const Decoded d = unshrink(shrink_encode(data, {.clear_at = 0, .clear_every = 1}), data.size());
  EXPECT_EQ(d.result, ZIP_LEGACY_TOO_COSTLY);
  EXPECT_EQ(d.out, data.substr(0, d.out.size()));
  const std::string cheap =
      shrink_encode(data, {.clear_at = 0, .clear_every = 1, .shun_own_prefix = true});
  EXPECT_EQ(unshrink(cheap, data.size()).result, ZIP_LEGACY_OK);
}

TEST(Unshrink, StreamsCutAtEveryByte) {
  const std::string data = legacy_sample(SAMPLE_FEW_LETTERS, 3, 6000);
  ShrinkStats stats;
  const std::string packed =
      shrink_encode(data, {.clear_at = 600, .widen_early = true, .shun_own_prefix = true}, &stats);
  ASSERT_GT(stats.clears, 1u);
  ASSERT_GT(stats.widenings, 0u);
  for (size_t cut = 0; cut < packed.size(); ++cut) {
    const Decoded d = unshrink(packed.substr(0, cut), data.size());
    ASSERT_EQ(d.result, ZIP_LEGACY_TRUNCATED) << "cut at " << cut;
    ASSERT_EQ(d.out, data.substr(0, d.out.size())) << "cut at " << cut;
  }
}

TEST(Unshrink, MoreOrFewerBytesThanTheHeaderSays) {
  const std::string data = "ABABABABABABABAB";  // ends in a code of several bytes
  const std::string packed = shrink_encode(data);
  // Fewer bytes than the header says: the stream ends first.
  Decoded d = unshrink(packed, data.size() + 1);
  EXPECT_EQ(d.result, ZIP_LEGACY_TRUNCATED);
  EXPECT_EQ(d.out, data);
  // More: the last string runs past the end.
  d = unshrink(packed, data.size() - 1);
  EXPECT_EQ(d.result, ZIP_LEGACY_TOO_LONG);
  EXPECT_EQ(d.out, data.substr(0, data.size() - 1));
  // More, ending where a string ends: the stream's rest is not read, and
  // only the caller's CRC check can tell.
  const std::string ends = "ABCDEFGH";
  d = unshrink(shrink_encode(ends), 5);
  EXPECT_EQ(d.result, ZIP_LEGACY_OK);
  EXPECT_NE(crc32_update(0, reinterpret_cast<const uint8_t*>(d.out.data()), d.out.size()),
            crc32_update(0, reinterpret_cast<const uint8_t*>(ends.data()), ends.size()));
}

// A member longer than the caller's cap: its first bytes, wherever a
// string ends.
TEST(Unshrink, FirstBytesOfALongerMember) {
  const std::string data = legacy_sample(SAMPLE_TEXT, 9, 20000);
  const std::string packed = shrink_encode(data, {.clear_at = 600, .shun_own_prefix = true});
  for (size_t size : {size_t(1), size_t(17), size_t(1000), size_t(12345), size_t(19999)}) {
    const Decoded d = unshrink(packed, size, false);
    EXPECT_EQ(d.result, ZIP_LEGACY_OK) << size;
    EXPECT_EQ(d.out, data.substr(0, size)) << size;
  }
}

TEST(Unshrink, NothingToDecode) {
  EXPECT_EQ(unshrink("", 0).result, ZIP_LEGACY_OK);
  EXPECT_EQ(unshrink("", 1).result, ZIP_LEGACY_TRUNCATED);
  EXPECT_EQ(zip_unshrink(nullptr, 0, nullptr, 0, true, nullptr), ZIP_LEGACY_OK);
}

}  // namespace
