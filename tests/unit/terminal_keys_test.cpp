// Terminal byte sequences read as the BIOS keys of a US keyboard.
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/cp437.h"

namespace {

using pc::BiosKey;
using pc::InputCharset;
using pc::KeyDecoder;

// Keys as "SSCC" hex words, space-separated, for readable comparisons; a
// mouse event as "M" and its condition bits, buttons held, wheel steps and
// cell ("M0002/1/0@9,4").
std::string decode_all(KeyDecoder& d, bool flush = false) {
  std::string out;
  BiosKey k;
  pc::MouseEvent m;
  while (d.next(&k, flush, &m)) {
    char word[40];
    if (k.scan == pc::MOUSE_SCAN && k.ch == 0)
      snprintf(word, sizeof word, "M%04X/%X/%d@%u,%u", m.events, m.buttons, m.wheel, m.col, m.row);
    else
      snprintf(word, sizeof word, "%02X%02X", k.scan, k.ch);
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

std::string decode(const std::string& bytes, bool flush = true,
                   InputCharset cs = InputCharset::UTF8) {
  KeyDecoder d(cs);
  d.feed(bytes);
  return decode_all(d, flush);
}

struct Case {
  const char* what;
  std::string bytes;
  const char* keys;
};

TEST(TerminalKeys, SequencesOfTheCommonTerminals) {
  const std::vector<Case> cases = {
      // xterm, tmux, screen: normal and application cursor mode
      {"up csi", "\x1b[A", "4800"},
      {"down ss3", "\x1bOB", "5000"},
      {"right", "\x1b[C", "4D00"},
      {"left", "\x1bOD", "4B00"},
      {"home csi H", "\x1b[H", "4700"},
      {"end ss3 F", "\x1bOF", "4F00"},
      {"home 1~", "\x1b[1~", "4700"},
      {"end 4~", "\x1b[4~", "4F00"},
      {"home rxvt 7~", "\x1b[7~", "4700"},
      {"ins", "\x1b[2~", "5200"},
      {"del", "\x1b[3~", "5300"},
      {"pgup", "\x1b[5~", "4900"},
      {"pgdn", "\x1b[6~", "5100"},
      {"f1 ss3", "\x1bOP", "3B00"},
      {"f4 ss3", "\x1bOS", "3E00"},
      {"f1 vt220", "\x1b[11~", "3B00"},
      {"f5", "\x1b[15~", "3F00"},
      {"f6", "\x1b[17~", "4000"},
      {"f10", "\x1b[21~", "4400"},
      {"f11", "\x1b[23~", "8500"},
      {"f12", "\x1b[24~", "8600"},
      // the Linux console
      {"linux f1", "\x1b[[A", "3B00"},
      {"linux f5", "\x1b[[E", "3F00"},
      // modifiers
      {"ctrl-left", "\x1b[1;5D", "7300"},
      {"ctrl-pgdn", "\x1b[6;5~", "7600"},
      {"shift-f1", "\x1b[1;2P", "5400"},
      {"alt-f4", "\x1b[1;3S", "6B00"},
      {"shift-up is up", "\x1b[1;2A", "4800"},
      {"shift-tab", "\x1b[Z", "0F00"},
      {"rxvt ctrl-home", "\x1b[7^", "7700"},
      {"rxvt shift-ins", "\x1b[2$", "5200"},
      // keypad in application mode
      {"keypad enter", "\x1bOM", "1C0D"},
      {"keypad 7", "\x1bOw", "4737"},
      {"keypad minus", "\x1bOm", "4A2D"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, CharactersAndControlKeys) {
  const std::vector<Case> cases = {
      {"enter", "\r", "1C0D"},
      {"tab", "\t", "0F09"},
      {"del byte is backspace", "\x7f", "0E08"},
      {"ctrl-h is backspace", "\x08", "0E08"},
      {"ctrl-a", "\x01", "1E01"},
      {"ctrl-c byte", "\x03", "2E03"},
      {"ctrl-space", std::string(1, '\0'), "0300"},
      {"letters", "aZ", "1E61 2C5A"},
      {"digits and shifted", "1!0)", "0231 0221 0B30 0B29"},
      {"punctuation", " -=[]\\;',./`",
       "3920 0C2D 0D3D 1A5B 1B5D 2B5C 273B 2827 332C 342E 352F 2960"},
      {"shifted punctuation", "_+{}|:\"<>?~",
       "0C5F 0D2B 1A7B 1B7D 2B7C 273A 2822 333C 343E 353F 297E"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, AltInItsEscapePrefixForm) {
  const std::vector<Case> cases = {
      {"alt-x", "\x1bx", "2D00"},
      {"alt-shift-x", "\x1bX", "2D00"},
      {"alt-f",
       "\x1b"
       "f",
       "2100"},
      {"alt-1",
       "\x1b"
       "1",
       "7800"},
      {"alt-0",
       "\x1b"
       "0",
       "8100"},
      {"alt-=", "\x1b=", "8300"},
      {"alt-backspace", "\x1b\x7f", "0E00"},
      {"alt-enter", "\x1b\r", "1C00"},
      {"alt-[ after the delay", "\x1b[", "1A00"},
      {"alt-O after the delay", "\x1bO", "1800"},
      {"esc twice", "\x1b\x1b", "011B 011B"},
      {"esc then a key", "\x1b\x1b[A", "011B 4800"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, LoneEscWaitsForTheDelay) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_EQ(decode_all(d), "");
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(decode_all(d, true), "011B");
  EXPECT_FALSE(d.pending());
}

TEST(TerminalKeys, SequenceSplitAcrossReads) {
  KeyDecoder d;
  d.feed("j\x1b[");
  EXPECT_EQ(decode_all(d), "246A");
  d.feed("1;5");
  EXPECT_EQ(decode_all(d), "");
  d.feed("Ck");
  EXPECT_EQ(decode_all(d), "7400 256B");
}

TEST(TerminalKeys, UnknownAndBrokenSequencesAreDropped) {
  const std::vector<Case> cases = {
      {"focus in", "\x1b[Ix", "2D78"},
      {"private reply", "\x1b[?1;2cx", "2D78"},
      {"unknown tilde", "\x1b[99~x", "2D78"},
      {"broken off by a control byte", "\x1b[1\r", "1C0D"},
      {"truncated at the delay", "\x1b[1;", ""},
      {"unknown ss3", "\x1bOzq", "1071"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, TypedUnicodeThatCodePage437Has) {
  const std::vector<Case> cases = {
      {"e acute", "\xc3\xa9", "0082"},
      {"box corner", "\xe2\x94\x8c", "00DA"},
      {"pound", "\xc2\xa3", "009C"},
      {"smiley", "\xe2\x98\xba", "0001"},
      {"not in cp437",
       "\xe2\x82\xac"
       "a",
       "1E61"},
      {"invalid lead byte",
       "\xff"
       "a",
       "1E61"},
      {"overlong",
       "\xc0\xa1"
       "a",
       "1E61"},
      {"missing continuation",
       "\xc3"
       "a",
       "1E61"},
      // Characters that no US key types come with scan code 0; alpha (E0h)
      // is followed by an empty key, so that the keyboard read does not
      // take it for the prefix of the key after it.
      {"alpha",
       "\xce\xb1"
       "a",
       "00E0 0000 1E61"},
      {"sharp s", "\xc3\x9f", "00E1"},
      {"alpha twice", "\xce\xb1\xce\xb1", "00E0 0000 00E0 0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;

  KeyDecoder d;
  d.feed("\xe2\x94");
  EXPECT_EQ(decode_all(d), "");
  d.feed("\x80");
  EXPECT_EQ(decode_all(d), "00C4");

  EXPECT_EQ(decode("\xe9", true, InputCharset::LATIN1), "0082");
  EXPECT_EQ(decode("\xdf"
                   "a",
                   true, InputCharset::LATIN1),
            "00E1 1E61");
  EXPECT_EQ(decode("\xe9"
                   "a",
                   true, InputCharset::ASCII),
            "1E61");
}

// Every character of code page 437 above 7Fh that a UTF-8 terminal can send
// comes through as that byte with scan code 0 (alpha with its empty key);
// from a Latin-1 terminal, every one that Latin-1 has.
TEST(TerminalKeys, EveryCodePage437CharacterComesThrough) {
  int latin1 = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string utf8;
    const char32_t cp = pc::cp437_to_unicode(uint8_t(b));
    pc::append_utf8(utf8, cp);
    char want[16];
    snprintf(want, sizeof want, b == 0xE0 ? "00%02X 0000" : "00%02X", b);
    EXPECT_EQ(decode(utf8), want) << std::hex << b;
    if (cp <= 0xFF) {
      ++latin1;
      EXPECT_EQ(decode(std::string(1, char(cp)), true, InputCharset::LATIN1), want)
          << std::hex << b;
    }
  }
  EXPECT_GT(latin1, 40);
}

TEST(TerminalKeys, TerminfoSequencesWin) {
  KeyDecoder d;
  d.add_sequence("\x1b[G", BiosKey{0x4C, 0});
  d.add_sequence("\x1bOA", BiosKey{0x48, 0});
  d.add_sequence("\x1b[25~x", BiosKey{0x3F, 0});  // longer than the built-in reading
  d.feed("\x1b[G\x1bOA");
  EXPECT_EQ(decode_all(d), "4C00 4800");
  d.feed("\x1b[25~");
  EXPECT_EQ(decode_all(d), "");
  d.feed("x");
  EXPECT_EQ(decode_all(d), "3F00");
}

TEST(TerminalKeys, UsScanCodes) {
  EXPECT_EQ(pc::us_scan_code('x'), 0x2D);
  EXPECT_EQ(pc::us_scan_code('X'), 0x2D);
  EXPECT_EQ(pc::us_scan_code(' '), 0x39);
  EXPECT_EQ(pc::us_scan_code(0x7F), 0);
  EXPECT_EQ(pc::us_scan_code(0x1F), 0);
}

// Mouse reports come as events, never as keys, whether or not the program
// asked for them; what follows a report is read as before.
TEST(TerminalKeys, MouseReports) {
  const std::vector<Case> cases = {
      // xterm's SGR form: CSI < button ; column ; row, M pressed, m released
      {"sgr left press", "\x1b[<0;10;5M", "M0002/1/0@9,4"},
      {"sgr left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", "M0002/1/0@9,4 M0004/0/0@9,4"},
      {"sgr right press", "\x1b[<2;1;1M", "M0008/2/0@0,0"},
      {"sgr middle press", "\x1b[<1;80;24M", "M0020/4/0@79,23"},
      {"sgr ctrl-shift click", "\x1b[<20;3;4M", "M0002/1/0@2,3"},
      {"sgr drag", "\x1b[<0;2;2M\x1b[<32;3;2M", "M0002/1/0@1,1 M0001/1/0@2,1"},
      {"sgr move without a button", "\x1b[<35;7;8M", "M0001/0/0@6,7"},
      {"sgr wheel up", "\x1b[<64;5;6M", "M0080/0/-1@4,5"},
      {"sgr wheel down", "\x1b[<65;5;6M", "M0080/0/1@4,5"},
      {"sgr far cell", "\x1b[<0;300;200M", "M0002/1/0@299,199"},
      {"sgr beyond the driver's cells", "\x1b[<0;99999;1M", "M0002/1/0@8191,0"},
      {"sgr sideways wheel is no event", "\x1b[<66;5;6Mx", "2D78"},
      {"sgr extra button is no event", "\x1b[<128;5;6Mx", "2D78"},
      {"sgr column 0 is no event", "\x1b[<0;0;6Mx", "2D78"},
      {"sgr two fields is no event", "\x1b[<0;5Mx", "2D78"},
      {"sgr then a key", "\x1b[<0;10;5Mq", "M0002/1/0@9,4 1071"},
      // The classic X10 form: CSI M and three bytes of value + 32
      {"x10 left press", "\x1b[M +%", "M0002/1/0@10,4"},
      {"x10 press and release", "\x1b[M!!!\x1b[M#!!", "M0020/4/0@0,0 M0040/0/0@0,0"},
      {"x10 right press", "\x1b[M\"zz", "M0008/2/0@89,89"},
      {"x10 wheel down", "\x1b[Ma!!", "M0080/0/1@0,0"},
      {"x10 high bytes", "\x1b[M \xff\xfe", "M0002/1/0@222,221"},
      {"x10 then keys", "\x1b[M +%ab", "M0002/1/0@10,4 1E61 3062"},
      {"x10 place off the screen is no event", "\x1b[M \x20!x", "2D78"},
      {"x10 cut off at the delay", "\x1b[M +", ""},
      // rxvt's decimal form (1015) is not decoded, but never keys either
      {"urxvt 1015", "\x1b[32;10;5Mx", "2D78"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;

  // A report split across reads waits for its end.
  KeyDecoder d;
  d.feed("\x1b[<0;1");
  EXPECT_EQ(decode_all(d), "");
  d.feed("0;5");
  EXPECT_EQ(decode_all(d), "");
  d.feed("Mk");
  EXPECT_EQ(decode_all(d), "M0002/1/0@9,4 256B");
  d.feed("\x1b[M ");
  EXPECT_EQ(decode_all(d), "");
  d.feed("+%");
  EXPECT_EQ(decode_all(d), "M0002/1/0@10,4");
  EXPECT_FALSE(d.pending());
}

}  // namespace
