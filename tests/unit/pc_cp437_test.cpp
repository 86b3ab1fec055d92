// Tests of the code page 437 tables.
#include <gtest/gtest.h>

#include <string>

#include "pc/cp437.h"

namespace {

TEST(Cp437, EveryByteButNulRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(pc::unicode_to_cp437(pc::cp437_to_unicode(uint8_t(b))), b);
  }
  EXPECT_EQ(pc::cp437_to_unicode(0x00), U' ');
  EXPECT_EQ(pc::unicode_to_cp437(U' '), 0x20);
}

TEST(Cp437, Glyphs) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  const Case cases[] = {
      {0x01, 0x263A}, {0x0D, 0x266A}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {'A', U'A'},
      {0x7E, U'~'},   {0x7F, 0x2302}, {0x80, 0x00C7}, {0xB3, 0x2502}, {0xC4, 0x2500},
      {0xC9, 0x2554}, {0xDA, 0x250C}, {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xE6, 0x00B5},
      {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::cp437_to_unicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, CodePointsWithoutAGlyphAndLookAlikes) {
  EXPECT_EQ(pc::unicode_to_cp437(0x20AC), -1);  // euro sign
  EXPECT_EQ(pc::unicode_to_cp437(0x0000), -1);
  EXPECT_EQ(pc::unicode_to_cp437(0x110000), -1);
  EXPECT_EQ(pc::unicode_to_cp437(0x03B2), 0xE1);  // beta
  EXPECT_EQ(pc::unicode_to_cp437(0x03BC), 0xE6);  // mu
}

TEST(Utf8, EncodesEachLengthAndReplacesInvalidCodePoints) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  const Case cases[] = {
      {U'A', "A"},
      {0x00E9, "\xC3\xA9"},
      {0x2502, "\xE2\x94\x82"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    pc::append_utf8(out, c.cp);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << uint32_t(c.cp);
  }
}

}  // namespace
