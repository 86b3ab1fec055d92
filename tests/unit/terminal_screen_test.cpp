// Tests of the terminal screen's frames: what is written, and how little.
#include "terminal/terminal_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

#include "index/window_table.h"
#include "pc/cp437.h"
#include "pc/memory.h"
#include "script_host/script_host.h"
#include "support/allocation_counter.h"
#include "support/terminal_model.h"
#include "terminal/terminal_param_cap.h"

namespace {

// All that waits in a non-blocking pipe.
std::string read_all(int fd) {
  std::string out;
  char buf[65536];
  ssize_t got;
  while ((got = read(fd, buf, sizeof buf)) > 0) out.append(buf, size_t(got));
  return out;
}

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
    return read_all(fds[0]);
  }
  std::string viewer_line(int i) {
    return "  line " + std::to_string(i) + " of a source file, long enough to matter";
  }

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
  for (int i = 0; bytes[i] != 0; ++i)
    pc::poke(pc::COLOUR_VIDEO_SEG, uint16_t(i * 2), uint8_t(bytes[i]));
  const std::string out = frame();
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_NE(out.find("\xe2\x86\x90"), std::string::npos);  // the glyph of 1Bh
  EXPECT_NE(out.find("\xe2\x80\xa2"), std::string::npos);  // of 07h
  EXPECT_NE(out.find("\xc2\xa2"), std::string::npos);      // of 9Bh
  // Every ESC that is written begins a control string of the terminal.
  for (size_t at = out.find('\x1b'); at != std::string::npos; at = out.find('\x1b', at + 1))
    EXPECT_TRUE(at + 1 < out.size() &&
                (out[at + 1] == '[' || out[at + 1] == '(' || out[at + 1] == ')'))
        << "at " << at;
}

// The filled-in strings of the compiled capabilities are the terminfo
// interpreter's, for every parameterised string the screen uses, in the
// terminal types at hand, and for forms the plain path must leave to the
// interpreter.
TEST(ParamCapTest, MatchesTheInterpreter) {
  const char* terms[] = {
      "xterm-256color", "tmux-256color", "screen-256color", "linux", "vt100", "vt220",
      "ansi",           "rxvt",          "putty",           "xterm"};
  const char* names[] = {"cup", "csr", "indn", "rin", "il",    "dl",   "ech",
                         "hpa", "vpa", "cuf",  "Ss",  "setaf", "setab"};
  const char* forms[] = {"\x1b[%i%p1%d;%p2%dH",
                         "%p2%d,%p1%d%i%p1%d",
                         "a%%b%p1%dc$<5>d",
                         "\x1b[%p1%{1}%+%dX",
                         "%?%p1%{8}%<%t3%p1%d%e9%;m",
                         "%p1%c",
                         "%i%i%p1%d",
                         "x%p1%2d",
                         ""};
  const int values[] = {0, 1, 7, 8, 9, 10, 15, 99, 100, 254, 255};
  int terms_seen = 0;
  for (const char* term : terms) {
    pc::TerminalScreen screen;
    std::string error;
    if (!screen.open(-1, term, true, &error)) continue;
    ++terms_seen;
    std::vector<std::string> sources;
    for (const char* n : names) sources.push_back(pc::terminfo_string(n));
    for (const char* f : forms) sources.push_back(f);
    for (const std::string& src : sources) {
      pc::ParamCap cap;
      cap.compile(src);
      EXPECT_EQ(cap.empty(), src.empty());
      for (int a : values)
        for (int b : values) {
          std::string out = "pre";
          cap.append(out, a, b);
          const std::string want = "pre" + pc::interpret_param_cap(src, a, b);
          ASSERT_EQ(out, want) << term << " " << src << " " << a << "," << b;
          EXPECT_EQ(cap.length(a, b), want.size() - 3) << term << " " << src;
        }
    }
    if (std::string(term) == "xterm-256color") {
      for (const char* n : {"cup", "csr", "hpa", "vpa", "cuf", "ech", "il", "dl"}) {
        pc::ParamCap cap;
        cap.compile(pc::terminfo_string(n));
        EXPECT_TRUE(cap.compiled()) << n;  // a frame's strings need no interpreter
      }
    }
    screen.close();
  }
  EXPECT_GT(terms_seen, 2);
}

// Frames of random screens, read by a model terminal: after every frame the
// model shows what video memory holds (glyph, colours, cursor), whatever
// the frame used to get there (moves along a row, erased runs, deleted and
// inserted lines, a scroll region).
struct ModelCase {
  const char* term;
  bool bce;
  int colours;
  int cols, rows;            // video memory
  int term_cols, term_rows;  // the terminal
  bool can_hide;             // the cursor
  bool corner = true;        // the bottom right cell can be written without a scroll
  bool blink = true;         // the terminal can blink
};

class TerminalScreenModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(TerminalScreenModelTest, FramesShowVideoMemory) {
  const ModelCase& k = GetParam();
  pc::ScriptHost host(k.cols, k.rows);
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  pc::TerminalScreen screen;
  std::string error;
  ASSERT_TRUE(screen.open(fds[1], k.term, true, &error)) << error;
  screen.set_size(k.term_cols, k.term_rows);
  test_support::TerminalModel model(k.term_cols, k.term_rows, k.bce);

  std::mt19937 rng(12345);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const uint8_t palette[] = {0x17, 0x1F, 0x70, 0x07, 0x30, 0x4E, 0x97, 0x0F, 0x71, 0x2A};
  auto attr = [&] { return palette[pick(sizeof palette)]; };
  auto cell_at = [&](int r, int c) { return uint16_t(((r * k.cols) + c) * 2); };
  auto put = [&](int r, int c, uint8_t ch, uint8_t a) {
    pc::poke(pc::COLOUR_VIDEO_SEG, cell_at(r, c), ch);
    pc::poke(pc::COLOUR_VIDEO_SEG, uint16_t(cell_at(r, c) + 1), a);
  };
  auto text_byte = [&] {
    int w = pick(10);
    return uint8_t(w < 6 ? 'a' + pick(26) : w < 8 ? ' ' : pick(256));
  };

  for (int step = 0; step < 400; ++step) {
    const int kind = pick(10);
    if (kind <= 2) {  // a run of text
      int r = pick(k.rows), c = pick(k.cols), n = 1 + pick(k.cols);
      uint8_t a = attr();
      for (int i = c; i < std::min(k.cols, c + n); ++i) put(r, i, text_byte(), a);
    } else if (kind <= 4) {  // a block of blanks
      int r = pick(k.rows), c = pick(k.cols), h = 1 + pick(k.rows - r), w = 1 + pick(k.cols - c);
      uint8_t a = attr();
      for (int y = r; y < r + h; ++y)
        for (int x = c; x < c + w; ++x) put(y, x, ' ', a);
    } else if (kind <= 6) {  // a band of rows moved, as the viewer scrolls
      int top = pick(k.rows - 1), bottom = top + 1 + pick(k.rows - top - 1);
      int n = 1 + pick(std::max(1, (bottom - top) / 2));
      bool up = pick(2) == 0;
      std::vector<uint16_t> band;
      for (int r = top; r <= bottom; ++r)
        for (int c = 0; c < k.cols; ++c)
          band.push_back(pc::peekw(pc::COLOUR_VIDEO_SEG, cell_at(r, c)));
      uint8_t a = attr();
      for (int r = top; r <= bottom; ++r) {
        int src = up ? r + n : r - n;
        for (int c = 0; c < k.cols; ++c) {
          uint16_t v = src >= top && src <= bottom ? band[size_t(src - top) * k.cols + c]
                                                   : uint16_t((c % 7 == 3 ? 'x' : ' ') | a << 8);
          pc::pokew(pc::COLOUR_VIDEO_SEG, cell_at(r, c), v);
        }
      }
    } else if (kind == 7) {  // the cursor moves, shows or hides
      pc::poke(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_ROW, uint8_t(pick(k.rows)));
      pc::poke(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_COL, uint8_t(pick(k.cols)));
      const uint8_t starts[] = {0x20, 0x06, 0x00, 0x04};
      pc::poke(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_START, starts[pick(4)]);
      pc::poke(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_END, 0x07);
    } else if (kind == 8 && pick(4) == 0) {
      screen.invalidate();
    }
    screen.present();
    model.feed(read_all(fds[0]));
    ASSERT_EQ(model.error(), "") << "step " << step;

    for (int r = 0; r < k.rows; ++r)
      for (int c = 0; c < k.cols; ++c) {
        if (!k.corner && r == k.term_rows - 1 && c == k.term_cols - 1) continue;
        const uint16_t v = pc::peekw(pc::COLOUR_VIDEO_SEG, cell_at(r, c));
        const uint8_t a = uint8_t(v >> 8);
        char32_t cp = pc::cp437_to_unicode(uint8_t(v));
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) cp = ' ';
        // Colours in ANSI order, bright ones with 16 colours or as bold with
        // 8; without colours, light backgrounds as reverse video, light grey
        // underlined too.
        const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        const int back = (a >> 4) & 7;
        const int fg = k.colours == 0 ? -1 : ansi[a & 7] + (k.colours >= 16 ? (a & 8) : 0);
        const int bg = k.colours == 0 ? -1 : ansi[back];
        const bool bold = k.colours < 16 && (a & 8) != 0;
        const bool reverse = k.colours == 0 && (back >= 4 || back == 2 || back == 3);
        const bool underline = k.colours == 0 && back == 7;
        const test_support::ModelCell& m = model.at(r, c);
        const std::string where = "step " + std::to_string(step) + " row " + std::to_string(r) +
                                  " col " + std::to_string(c);
        ASSERT_EQ(m.cp, cp) << where;
        ASSERT_EQ(m.bg, bg) << where;
        ASSERT_EQ(m.reverse, reverse) << where;
        ASSERT_EQ(m.underline, underline) << where;
        if (cp != ' ') {
          ASSERT_EQ(m.fg, fg) << where;
          ASSERT_EQ(m.bold, bold) << where;
          ASSERT_EQ(m.blink, k.blink && (a & 0x80) != 0) << where;
        }
      }
    const int crow = pc::peek(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_ROW);
    const int ccol = pc::peek(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_COL);
    if ((pc::peek(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_START) & 0x20) == 0) {
      ASSERT_TRUE(model.cursor_visible()) << "step " << step;
      ASSERT_EQ(model.row(), crow) << "step " << step;
      ASSERT_EQ(model.col(), ccol) << "step " << step;
    } else if (k.can_hide) {
      ASSERT_FALSE(model.cursor_visible()) << "step " << step;
    }
  }
  screen.close();
  ::close(fds[0]);
  ::close(fds[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, TerminalScreenModelTest,
    ::testing::Values(ModelCase{"xterm-256color", true, 256, 80, 25, 80, 25, true},
                      ModelCase{"tmux-256color", false, 256, 80, 25, 80, 25, true},
                      ModelCase{"linux", true, 8, 80, 25, 80, 25, true},
                      // A scroll region and padding, no lines to insert, no colours.
                      ModelCase{"vt100", false, 0, 80, 24, 80, 24, false},
                      // No colours, no blinking, no hidden cursor.
                      ModelCase{"xterm-mono", false, 0, 80, 24, 80, 24, false, true, false},
                      // Lines to insert and delete, no scroll region, no reverse index.
                      ModelCase{"ansi", false, 8, 80, 25, 80, 25, false, false},
                      // Video memory smaller than the terminal: no erase to the end.
                      ModelCase{"xterm-256color", true, 256, 40, 12, 52, 20, true},
                      ModelCase{"linux", true, 8, 23, 7, 23, 9, true}),
    [](const ::testing::TestParamInfo<ModelCase>& info) {
      std::string name = std::string(info.param.term) + "_" + std::to_string(info.param.cols) +
                         "x" + std::to_string(info.param.rows);
      for (char& ch : name)
        if (!isalnum(uint8_t(ch))) ch = '_';
      return name;
    });

// On a terminal without colours the selection bar of every window shows
// apart from the window's own lines, and so does the selection an outer
// window keeps while an inner one has the focus.
TEST(TerminalScreenMonochrome, EveryWindowsBarShows) {
  for (const char* term : {"vt100", "xterm-mono"}) {
    pc::ScriptHost host(80, 24);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    pc::TerminalScreen screen;
    std::string error;
    ASSERT_TRUE(screen.open(fds[1], term, true, &error)) << error;
    screen.set_size(80, 24);
    test_support::TerminalModel model(80, 24, false);
    // Each window's text, bar and kept selection, a row each.
    for (int w = 0; w < WINDOW_COUNT; ++w) {
      const Window& win = initial_window_table[w];
      const uint8_t attrs[3] = {win.text_attr, win.bar_attr, win.mark_attr};
      for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 80; ++c) {
          const uint16_t at = uint16_t(((w * 3 + k) * 80 + c) * 2);
          pc::poke(pc::COLOUR_VIDEO_SEG, at, c % 2 == 0 ? 'x' : ' ');
          pc::poke(pc::COLOUR_VIDEO_SEG, uint16_t(at + 1), attrs[k]);
        }
    }
    screen.present();
    model.feed(read_all(fds[0]));
    ASSERT_EQ(model.error(), "") << term;
    for (int w = 0; w < WINDOW_COUNT; ++w) {
      if (!initial_window_table[w].has_bar) continue;
      for (int c = 0; c < 2; ++c) {  // a letter and a blank
        const test_support::ModelCell& text = model.at(w * 3, c);
        const test_support::ModelCell& bar = model.at(w * 3 + 1, c);
        const test_support::ModelCell& kept = model.at(w * 3 + 2, c);
        const std::string where = std::string(term) + " window " + std::to_string(w);
        // A bold blank looks like any blank: the bar shows in its video.
        EXPECT_TRUE(bar.reverse != text.reverse || bar.underline != text.underline) << where;
        if (c == 0) {
          EXPECT_TRUE(kept.reverse != text.reverse || kept.underline != text.underline ||
                      kept.bold != text.bold)
              << where;
        }
      }
    }
    screen.close();
    ::close(fds[0]);
    ::close(fds[1]);
  }
}

// Once its buffers have grown to the screen's size, a frame allocates
// nothing: not for a repaint, a scroll, a cursor change or a single cell.
TEST_F(TerminalScreenTest, PresentAllocatesNothingOnceSized) {
  auto drain = [&] {
    char buf[4096];
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
  };
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i) lines.push_back(viewer_line(i));
  auto frames = [&](int from) {
    for (int i = from; i < from + 40; ++i) {
      put_row(1 + i % 25, lines[size_t(i)], uint8_t(0x17 + (i % 3) * 0x10));
      if (i % 5 == 0)
        for (int r = 2; r <= 23; ++r) put_row(r, lines[size_t(r + i)]);
      pc::poke(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_START, i % 4 == 0 ? 0x20 : 0x06);
      pc::poke(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_COL, uint8_t(i % 80));
      if (i % 13 == 0) screen.invalidate();
      screen.present();
      drain();
    }
  };
  frames(0);  // the buffers grow here
  test_support::AllocationCounter counter;
  frames(100);
  EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
