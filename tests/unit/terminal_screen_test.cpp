#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "pc/memory.h"
#include "pc/script_host.h"
#include "pc/terminal_screen.h"

namespace {

// The terminal screen writing into a pipe, so that what a frame costs can be
// read back; video memory and geometry come from a script host's PC.
class TerminalScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    std::string error;
    ASSERT_TRUE(screen.open(fds[1], "xterm-256color", true, &error)) << error;
    screen.set_size(80, 25);
  }
  void TearDown() override {
    screen.close();
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void put_row(int row, const std::string& text, uint8_t attr = 0x17) {
    for (int c = 0; c < 80; ++c) {
      const uint16_t off = uint16_t(((row - 1) * 80 + c) * 2);
      pc::poke(pc::COLOUR_VIDEO_SEG, off, c < int(text.size()) ? uint8_t(text[c]) : ' ');
      pc::poke(pc::COLOUR_VIDEO_SEG, uint16_t(off + 1), attr);
    }
  }
  // One frame: what it wrote to the terminal.
  std::string frame() {
    screen.present();
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    return out;
  }
  std::string viewer_line(int i) { return "  line " + std::to_string(i) + " of a source file, long enough to matter"; }

  pc::ScriptHost host{80, 25};
  int fds[2] = {-1, -1};
  pc::TerminalScreen screen;
};

TEST_F(TerminalScreenTest, OnlyWhatChangedIsWritten) {
  for (int r = 1; r <= 25; ++r) put_row(r, viewer_line(r));
  EXPECT_GT(frame().size(), 2000u);  // the first frame paints everything
  EXPECT_EQ(frame(), "");            // nothing changed, nothing written

  pc::poke(pc::COLOUR_VIDEO_SEG, uint16_t((4 * 80 + 10) * 2), 'Q');
  const std::string one = frame();
  EXPECT_LT(one.size(), 40u);
  EXPECT_NE(one.find('Q'), std::string::npos);
}

// A viewer scrolled by one line: the terminal moves the rows itself and
// only the row that came in is written, not a repaint of 22 rows.
TEST_F(TerminalScreenTest, ScrollOfOneLineUsesTheTerminalsScrolling) {
  put_row(1, "top border");
  for (int r = 2; r <= 23; ++r) put_row(r, viewer_line(r));
  put_row(24, "bottom border");
  put_row(25, "status bar", 0x70);
  frame();
  for (int r = 2; r <= 23; ++r) put_row(r, viewer_line(r + 1));
  const std::string scrolled = frame();
  EXPECT_LT(scrolled.size(), 160u) << scrolled.size() << " bytes";
  EXPECT_NE(scrolled.find(viewer_line(24).substr(2)), std::string::npos);
}

// No byte of video memory reaches the terminal as a control character: the
// code page 437 glyphs of ESC, BEL and CSI go out as UTF-8.
TEST_F(TerminalScreenTest, ControlBytesGoOutAsGlyphs) {
  put_row(1, "");
  frame();
  const char bytes[] = {'\x1b', '\x07', '\x9b', '\x00'};
  for (int i = 0; bytes[i] != 0; ++i) pc::poke(pc::COLOUR_VIDEO_SEG, uint16_t(i * 2), uint8_t(bytes[i]));
  const std::string out = frame();
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_NE(out.find("\xe2\x86\x90"), std::string::npos);  // the glyph of 1Bh
  EXPECT_NE(out.find("\xe2\x80\xa2"), std::string::npos);  // of 07h
  EXPECT_NE(out.find("\xc2\xa2"), std::string::npos);      // of 9Bh
  // Every ESC that is written begins a control string of the terminal.
  for (size_t at = out.find('\x1b'); at != std::string::npos; at = out.find('\x1b', at + 1))
    EXPECT_TRUE(at + 1 < out.size() && (out[at + 1] == '[' || out[at + 1] == '(' || out[at + 1] == ')'))
        << "at " << at;
}

}  // namespace
