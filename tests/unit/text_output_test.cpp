// The text commands' output: code page 437 as the screen shows it, in
// UTF-8, and a typed text back to the collection's bytes.
#include "textout/text_output.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/cp437.h"

namespace {

struct ToBuffer {
  ToBuffer() { out_to_buffer_for_test = true; }
  ~ToBuffer() {
    out_take_for_test();
    out_to_buffer_for_test = false;
  }
};

// Every byte comes out as the glyph the terminal shows for it, the same
// bytes of UTF-8 (a blank for 00h); outside UTF-8 the bytes as stored.
TEST(TextCommandOutput, EveryByteAsTheScreenShowsIt) {
  ToBuffer buffer;
  for (int b = 0; b < 256; ++b) {
    const char c = char(b);
    out_begin(FORM_GLYPHS);
    out_text(&c, 1);
    std::string want;
    pc::append_utf8(want, pc::cp437_shown(uint8_t(b)));
    EXPECT_EQ(out_take_for_test(), want) << b;
    out_begin(FORM_STORED);
    out_text(&c, 1);
    EXPECT_EQ(out_take_for_test(), std::string(1, c)) << b;
  }
  const struct {
    std::string text, utf8;
  } cases[] = {
      {"plain", "plain"},
      {"\ttab", "\u25CBtab"},
      {"\x01\x7F\x84\xC9\xFF", "\u263A\u2302\u00E4\u2554\u00A0"},
      {std::string("a\0b", 3), "a b"},
  };
  for (const auto& c : cases) {
    out_begin(FORM_GLYPHS);
    out_text(c.text.data(), c.text.size());
    out_bytes(":");
    EXPECT_EQ(out_take_for_test(), c.utf8 + ":");
    if (c.text.find('\0') == std::string::npos) {
      EXPECT_EQ(out_form(c.text.c_str()), c.utf8);
    }
  }
}

// What reaches a stream in each form: in UTF-8 the glyphs, on a terminal
// outside it the controls as less shows them, to a pipe the stored bytes;
// a name always on one line; a text in the locale's character set keeps
// its printable characters.
TEST(TextCommandOutput, EveryFormShowsNoControl) {
  const struct {
    std::string text;
    TextForm form;
    std::string as_text, as_name, as_locale_text;
  } cases[] = {
      {"A.C", FORM_GLYPHS, "A.C", "A.C", "A.C"},
      {"A.C", FORM_CARETS, "A.C", "A.C", "A.C"},
      {"A.C", FORM_STORED, "A.C", "A.C", "A.C"},
      // A title that sets the terminal's window title: ESC ] 0 ; ... BEL.
      {"\x1B]0;owned\x07.C", FORM_GLYPHS, "\u2190]0;owned\u2022.C", "\u2190]0;owned\u2022.C",
       "\u2190]0;owned\u2022.C"},
      {"\x1B]0;owned\x07.C", FORM_CARETS, "^[]0;owned^G.C", "^[]0;owned^G.C", "^[]0;owned^G.C"},
      {"\x1B]0;owned\x07.C", FORM_STORED, "\x1B]0;owned\x07.C", "\x1B]0;owned\x07.C",
       "\x1B]0;owned\x07.C"},
      // A newline splits a text as stored, never a name.
      {"A\nB.C", FORM_GLYPHS, "A\u25D9B.C", "A\u25D9B.C", "A\u25D9B.C"},
      {"A\nB.C", FORM_CARETS, "A^JB.C", "A^JB.C", "A^JB.C"},
      {"A\nB.C", FORM_STORED, "A\nB.C", "A^JB.C", "A^JB.C"},
      // The C1 control CSI, alone and as UTF-8.
      {"\x9B"
       "2J",
       FORM_GLYPHS, "\u00A22J", "\u00A22J", "\u00A22J"},
      {"\x9B"
       "2J",
       FORM_CARETS, "<9B>2J", "<9B>2J", "<9B>2J"},
      {"\x9B"
       "2J",
       FORM_STORED,
       "\x9B"
       "2J",
       "\x9B"
       "2J",
       "\x9B"
       "2J"},
      {"\xC2\x9B", FORM_GLYPHS, "\u252C\u00A2", "\u252C\u00A2", "\u252C\u00A2"},
      // Tab, DEL and NUL; a letter of code page 437 and one of UTF-8.
      {std::string("\t\x7F\0", 3), FORM_CARETS, "\t^?^@", "\t^?^@", "\t^?^@"},
      {"\x84"
       "s",
       FORM_GLYPHS, "\u00E4s", "\u00E4s", "\u00E4s"},
      {"\x84"
       "s",
       FORM_CARETS, "<84>s", "<84>s", "<84>s"},
      {"\xE1"
       "s",
       FORM_CARETS,
       "\xE1"
       "s",
       "\xE1"
       "s",
       "\xE1"
       "s"},
      {"caf\u00E9", FORM_GLYPHS, "caf\u251C\u2310", "caf\u251C\u2310", "caf\u00E9"},
      {"caf\u00E9", FORM_CARETS, "caf\u00E9", "caf\u00E9", "caf\u00E9"},
  };
  ToBuffer buffer;
  for (const auto& c : cases) {
    EXPECT_EQ(text_in_form(c.text, c.form), c.as_text) << c.text << " " << int(c.form);
    EXPECT_EQ(name_in_form(c.text, c.form), c.as_name) << c.text << " " << int(c.form);
    EXPECT_EQ(locale_text_in_form(c.text, c.form), c.as_locale_text)
        << c.text << " " << int(c.form);
    out_begin(c.form);
    out_text(c.text.data(), c.text.size());
    EXPECT_EQ(out_take_for_test(), c.as_text) << c.text << " " << int(c.form);
    EXPECT_EQ(out_name(c.text), c.as_name);
  }
  EXPECT_EQ(text_form(true, true), FORM_GLYPHS);
  EXPECT_EQ(text_form(true, false), FORM_GLYPHS);
  EXPECT_EQ(text_form(false, true), FORM_CARETS);
  EXPECT_EQ(text_form(false, false), FORM_STORED);
}

TEST(TextCommandOutput, LargeOutputKeepsItsOrder) {
  ToBuffer buffer;
  out_begin(FORM_GLYPHS);
  std::string want;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "line " + std::to_string(i) + "\x84\n";
    out_text(line.c_str());
    want += "line " + std::to_string(i) + "\u00E4\u25D9";
  }
  EXPECT_EQ(out_take_for_test(), want);
}

TEST(TextCommandOutput, TypedTextToCodePage437) {
  const struct {
    std::string typed;
    bool utf8;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"int", true, true, "int"},
      {"\u00C4rger", true, true, "\x8Erger"},
      {"\u2554\u2550", true, true, "\xC9\xCD"},
      {"\u263A", true, true, "\x01"},
      {"\u03B2", true, true, "\xE1"},  // a look-alike the keyboard also takes
      {"\xE4x", true, true, "\xE4x"},  // not UTF-8: the byte as typed
      {"\u20AC", true, false, ""},     // no euro sign in code page 437
      {"\xC3\x84", false, true, "\xC3\x84"},
  };
  for (const auto& c : cases) {
    std::string bytes;
    EXPECT_EQ(typed_to_cp437(c.typed, &bytes, c.utf8), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.typed;
    }
  }
}

}  // namespace
