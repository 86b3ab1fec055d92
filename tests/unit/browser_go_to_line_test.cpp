// Screen tests of going to a line (: and G in the viewer): the file's line
// numbers, not the stored pieces; the first and last lines and past the
// end; what is no number changes nothing; only in the viewer.
#include <gtest/gtest.h>

#include <string>

#include "browser/go_to_line.h"
#include "browser/view_options.h"
#include "index/reading_rules.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

const std::string collection = build_index({
    {"Alpha",
     {{"First",
       {"* L.C      5000 lines", "* P.C      a line in pieces", "* E.C      empty",
        "* GONE.C   not there"}}}},
});

class GoToLineTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    std::string many;
    for (int i = 1; i <= 5000; ++i) many += "line " + std::to_string(i) + "\n";
    write_file("L.C", many);
    // Line 2 of the file is 600 characters: stored lines 1 to 3.
    std::string pieces = "first\n" + std::string(600, 'x') + "\n";
    for (int i = 3; i <= 40; ++i) pieces += "p" + std::to_string(i) + "\n";
    write_file("P.C", pieces);
    write_file("E.C", "");
    open(collection, 40, 13);
  }
  void open_file(int k) {
    press({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_HOME});
    for (int i = 0; i < k; ++i) press({KEY_DOWN});
    press({KEY_ENTER});
    ASSERT_EQ(current_window, WIN_VIEWER);
  }
  // The key, the text typed into the prompt, Enter.
  void go(uint16_t key, const char* text) {
    host->push_key(key, KEY_HOLD);
    type(text);
    press({KEY_ENTER});
  }
  static int32_t top() { return window_table[WIN_VIEWER].first_visible; }
};

TEST(GoToLine, TypedNumbers) {
  const struct {
    const char* text;
    int64_t n;
  } cases[] = {
      {"1", 1},   {"0", 0},    {" 42 ", 42}, {"007", 7},  {"99999999999999999999999", INT64_MAX},
      {"", -1},   {"   ", -1}, {"12a", -1},  {"a12", -1}, {"-5", -1},
      {"+5", -1}, {"1 2", -1}, {"4.5", -1}};
  for (const auto& c : cases) EXPECT_EQ(typed_line_number(c.text), c.n) << '"' << c.text << '"';
}

// 4095 lines kept (the marker after them): a line from the top, the first
// and the last, past the end the last page; the view never shows past it.
TEST_F(GoToLineTest, TheEndsAndPastThem) {
  open_file(0);
  const struct {
    uint16_t key;
    const char* text;
    int32_t top;
  } steps[] = {
      {':', "100", 99},
      {'G', "1", 0},
      {'g', "4000", 3999},
      {':', "4095", 4086},
      {':', "0", 0},
      {':', "4096", 4086},
      {'G', "99999999999999999999", 4086},
      {':', "4087", 4086},
      {':', "4086", 4085},
      {':', "2", 1},
      // No number: nothing changes.
      {':', "", 1},
      {':', "x", 1},
      {'G', "-3", 1},
      {':', "12a", 1},
  };
  for (const auto& s : steps) {
    go(s.key, s.text);
    EXPECT_EQ(top(), s.top) << char(s.key) << s.text;
    EXPECT_EQ(current_window, WIN_VIEWER);
  }
  EXPECT_EQ(host->row_text(2), "║ line 2                               ║");
  // Esc empties the field: Enter after it goes nowhere.
  host->push_key(':', KEY_HOLD);
  type("50");
  host->push_key(KEY_ESC, KEY_HOLD);
  press({KEY_ENTER});
  EXPECT_EQ(top(), 1);
  // With --esc-cancels Esc leaves the prompt at once.
  view_options.esc_cancels = 1;
  host->push_key(':', KEY_HOLD);
  type("50");
  press({KEY_ESC});
  EXPECT_EQ(top(), 1);
  EXPECT_EQ(host->row_text(13).substr(0, 9), " Brevadok");
}

// The prompt on the status row, the bar back after it.
TEST_F(GoToLineTest, ThePromptOnTheStatusRow) {
  open_file(0);
  const std::string bar = host->row_text(13);
  std::string asked;
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch == '7') asked = host->row_text(13);
  };
  go(':', "7");
  EXPECT_EQ(asked, " Line:           " + std::string(23, ' '));
  EXPECT_EQ(host->row_text(13), bar);
  EXPECT_EQ(top(), 6);
}

// Numbers are the file's lines: a line stored in three pieces is one; with
// line numbers the gutter shows the number asked for on the top row.
TEST_F(GoToLineTest, TheFilesLinesNotThePieces) {
  open_file(1);
  go(':', "3");
  EXPECT_EQ(top(), 4);  // first, the three pieces, then line 3
  go(':', "2");
  EXPECT_EQ(top(), 1);
  go(':', "40");
  EXPECT_EQ(top(), 41 - 10 + 1);  // the last page of 42 stored lines
  view_options.line_numbers = 1;
  go(':', "10");
  EXPECT_EQ(host->row_text(2), "║ 10 p10                               ║");
  // Read whole, the same numbers.
  press({'w'});
  go(':', "3");
  EXPECT_EQ(top(), 2);
  EXPECT_EQ(host->row_text(2), "║  3 p3                                ║");
}

// Wrapped, the line's first row at the top, or the last page.
TEST_F(GoToLineTest, Wrapped) {
  view_options.wrap = 1;
  open_file(1);
  go(':', "3");
  EXPECT_EQ(top(), 4);
  EXPECT_EQ(host->row_text(2), "║ p3                                   ║");
  go(':', "2");
  EXPECT_EQ(top(), 1);
  EXPECT_EQ(host->row_text(2), "║ " + std::string(37, 'x') + "║");
  go('G', "999");
  EXPECT_EQ(host->row_text(11), "║ p40                                  ║");
}

// A file without lines, a file not found, and any window but the viewer:
// nothing happens, and nothing is asked outside the viewer.
TEST_F(GoToLineTest, NothingToGoTo) {
  for (int k : {2, 3}) {
    open_file(k);
    go(':', "5");
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(current_window, WIN_VIEWER);
  }
  press({KEY_F3});
  const std::string screen = host->dump();
  press({':', 'G'});
  EXPECT_EQ(host->dump(), screen);
  EXPECT_EQ(current_window, WIN_FILES);
  EXPECT_EQ(host->keys_left(), 0u);
}

}  // namespace
