// Screen tests of wrapped lines (--wrap, S): the rows a long line takes,
// with tabs expanded and with line numbers, the match highlight on its
// row, the moves of the view by rows, a search's hit in the middle row, and
// the screen of old with wrap off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "browser/search.h"
#include "browser/view_options.h"
#include "browser/viewer_wrap.h"
#include "index/reading_rules.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

// 40 x 13: the viewer's inner rows 2 to 11 (10 rows of 38 cells: a blank
// and 37 characters).
const std::string collection = build_index({
    {"Alpha",
     {{"First",
       {"* LONG.C   one long line", "* MANY.C   30 lines of 3 rows", "* TABS.C   tabs",
        "* HUGE.C   a line longer than the page"}}}},
});

std::string digits(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += char('0' + i % 10);
  return out;
}

// An inner row of the viewer as the screen shows it.
std::string row(const std::string& text) {
  size_t cells = 0;  // each UTF-8 character once
  for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
  return "║" + text + std::string(38 - cells, ' ') + "║";
}

// The dump of screen row r: its text and the attributes' spans.
std::string dumped(int r, const std::string& text, const char* spans) {
  char head[8];
  snprintf(head, sizeof head, "%3d |", r);
  return head + row(text) + "|\n     " + spans + "\n";
}

class WrapTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("LONG.C", digits(100) + "\nshort\n\nend\n");
    // Line i: 80 characters, its number first: rows of 37, 37 and 6.
    std::string many;
    for (int i = 0; i < 30; ++i) {
      std::string line = "L" + std::to_string(i) + ":";
      line += std::string(80 - line.size(), char('a' + i % 26));
      if (i == 20) line.replace(50, 6, "needle");
      many += line + "\n";
    }
    write_file("MANY.C", many);
    std::string tabs;
    for (int i = 0; i < 10; ++i) tabs += "x\t";
    write_file("TABS.C", tabs + "\n");
    write_file("HUGE.C", digits(1000) + "\n");
    open(collection, 40, 13);
  }
  void open_file(int k) {
    press({KEY_ENTER, KEY_ENTER});
    for (int i = 0; i < k; ++i) press({KEY_DOWN});
    press({KEY_ENTER});
    ASSERT_EQ(current_window, WIN_VIEWER);
  }
  // The view's top: its line and which row of it.
  static std::string top() {
    const WrapPlace p = wrap_top();
    return std::to_string(p.line) + "/" + std::to_string(p.row);
  }
  void find(const char* text) {
    type("f");
    host->push_key(KEY_ESC, KEY_HOLD);
    type(text);
    press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  }
};

// S wraps: the line of 100 characters on three rows, Right scrolls nothing;
// S again gives the screen of old back.
TEST_F(WrapTest, ALongLineTakesTheRowsItNeeds) {
  open_file(0);
  const std::string off = rows_dump(1, 13);
  press({'s'});
  EXPECT_TRUE(view_options.wrap);
  EXPECT_EQ(host->row_text(2), row(" " + digits(37)));
  EXPECT_EQ(host->row_text(3), row(" " + digits(74).substr(37)));
  EXPECT_EQ(host->row_text(4), row(" " + digits(100).substr(74)));
  EXPECT_EQ(host->row_text(5), row(" short"));
  EXPECT_EQ(host->row_text(6), row(""));
  EXPECT_EQ(host->row_text(7), row(" end"));
  EXPECT_EQ(host->row_text(8), row(""));
  const std::string wrapped = rows_dump(1, 13);
  press({KEY_RIGHT, KEY_RIGHT});
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 0);
  EXPECT_EQ(rows_dump(1, 13), wrapped);
  press({'S'});
  EXPECT_EQ(rows_dump(1, 13), off);
  // Scrolled sideways, then wrapped: no offset is left to come back to.
  press({KEY_RIGHT});
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 8);
  press({'s'});
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 0);
  EXPECT_EQ(rows_dump(1, 13), wrapped);
}

// With line numbers the text has 35 cells; a row that goes on with the
// line above is marked with "+" where its number would end.
TEST_F(WrapTest, ContinuationRowsAreMarked) {
  view_options.wrap = 1;
  view_options.line_numbers = 1;
  open_file(0);
  EXPECT_EQ(host->row_text(2), row(" 1 " + digits(35)));
  EXPECT_EQ(host->row_text(3), row(" + " + digits(70).substr(35)));
  EXPECT_EQ(host->row_text(4), row(" + " + digits(100).substr(70)));
  EXPECT_EQ(host->row_text(5), row(" 2 short"));
  EXPECT_EQ(host->row_text(6), row(" 3 "));
  EXPECT_EQ(host->row_text(7), row(" 4 end"));
  EXPECT_EQ(host->row_text(8), row(""));
}

// Tabs expanded: a row holds 37 columns; a tab that does not fit begins the
// next row, where it takes the columns to its stop (stops of the whole line).
TEST_F(WrapTest, TabsCountTheColumnsTheyTake) {
  view_options.wrap = 1;
  view_options.tabs = 1;
  open_file(2);
  const std::string x8 = "x       ";
  EXPECT_EQ(host->row_text(2), row(" " + x8 + x8 + x8 + x8 + "x"));
  EXPECT_EQ(host->row_text(3), row(" " + std::string(7, ' ') + x8 + x8 + x8 + "x"));
  EXPECT_EQ(host->row_text(4), row(" " + std::string(7, ' ') + "x"));
  EXPECT_EQ(host->row_text(5), row(""));
  // The sixth x (character 10, column 40) is the first of row 2, after the
  // tab that begins it: the highlight in its cell.
  find("x");
  press({'n', 'n', 'n', 'n', 'n'});
  ASSERT_EQ(search_col, 10);
  EXPECT_EQ(row_dump(3),
            dumped(3, " " + std::string(7, ' ') + x8 + x8 + x8 + "x", "1-9:17 10-10:1F 11-40:17"));
  // Without tabs: ten "x" and ten tab glyphs on one row.
  press({'t'});
  std::string glyphs;
  for (int i = 0; i < 10; ++i) glyphs += "x○";
  EXPECT_EQ(host->row_text(2), row(" " + glyphs));
  EXPECT_EQ(host->row_text(3), row(""));
}

// The highlight covers the match's cells on the rows it stands on: a match
// across the end of a row is on both.
TEST_F(WrapTest, TheHighlightIsOnTheMatchsRows) {
  view_options.wrap = 1;
  find("4567");
  ASSERT_TRUE(match_found);
  EXPECT_EQ(search_col, 4);
  EXPECT_EQ(row_dump(2), dumped(2, " " + digits(37), "1-6:17 7-10:1F 11-40:17"));
  press({'n', 'n', 'n'});
  EXPECT_EQ(search_col, 34);
  EXPECT_EQ(row_dump(2), dumped(2, " " + digits(37), "1-36:17 37-39:1F 40-40:17"));
  EXPECT_EQ(row_dump(3), dumped(3, " " + digits(74).substr(37), "1-2:17 3-3:1F 4-40:17"));
  // Tabs and line numbers move it with the text.
  press({'l'});
  EXPECT_EQ(row_dump(2), dumped(2, " 1 " + digits(35), "1-2:17 3-4:13 5-38:17 39-39:1F 40-40:17"));
  EXPECT_EQ(row_dump(3), dumped(3, " + " + digits(70).substr(35), "1-2:17 3-4:13 5-7:1F 8-40:17"));
}

// The keys move the view by rows; End shows the last row on the last
// inner row, and nothing goes past it.
TEST_F(WrapTest, KeysMoveByRows) {
  view_options.wrap = 1;
  open_file(1);
  EXPECT_EQ(host->row_text(2), row(" L0:" + std::string(34, 'a')));
  const struct {
    uint16_t key;
    const char* top;
  } steps[] = {
      {KEY_UP, "0/0"},    {KEY_DOWN, "0/1"},  {KEY_DOWN, "0/2"},  {KEY_DOWN, "1/0"},
      {KEY_DOWN, "1/1"},  {KEY_PGDN, "4/2"},  {KEY_PGUP, "1/1"},  {KEY_PGUP, "0/0"},
      {KEY_END, "26/2"},  {KEY_DOWN, "26/2"}, {KEY_PGDN, "26/2"}, {KEY_UP, "26/1"},
      {KEY_PGDN, "26/2"}, {KEY_PGUP, "23/1"}, {KEY_HOME, "0/0"},  {KEY_PGUP, "0/0"},
  };
  for (const auto& s : steps) {
    press({s.key});
    EXPECT_EQ(top(), s.top) << std::hex << s.key;
  }
  press({KEY_END});
  EXPECT_EQ(host->row_text(2), row(" " + std::string(6, 'a')));   // line 26's last row
  EXPECT_EQ(host->row_text(11), row(" " + std::string(6, 'd')));  // line 29's
  // Wrap off: the line at the top stays, from its first character.
  press({'s'});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 26);
  EXPECT_EQ(host->row_text(2), row(" L26:" + std::string(33, 'a')));
}

// A search's hit is on the middle row of the view, as a line's is without
// wrap; near the top the view begins at the first row.
TEST_F(WrapTest, AHitIsOnTheMiddleRow) {
  view_options.wrap = 1;
  view_options.messages = 1;  // which would scroll sideways without wrap
  find("needle");
  ASSERT_TRUE(match_found);
  ASSERT_EQ(search_line, 20);
  EXPECT_EQ(search_col, 50);
  // Row 1 of line 20 is row 61 of the file; the view from row 56.
  EXPECT_EQ(top(), "18/2");
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 0);
  EXPECT_EQ(row_dump(7), dumped(7, " " + std::string(13, 'u') + "needle" + std::string(18, 'u'),
                                "1-15:17 16-21:1F 22-40:17"));
  press({KEY_F1});
  find("L1:");
  EXPECT_EQ(top(), "0/0");
  EXPECT_EQ(row_dump(5), dumped(5, " L1:" + std::string(34, 'b'), "1-2:17 3-5:1F 6-40:17"));
}

// A line longer than the page: the view moves through its rows; read whole
// it is one line of 28 rows, read in pieces four lines of 7.
TEST_F(WrapTest, ALineLongerThanThePage) {
  view_options.wrap = 1;
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole" : "pieces");
    whole_files = whole;
    press({KEY_F1});
    open_file(3);
    press({KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(top(), "0/2");
    EXPECT_EQ(host->row_text(2), row(" " + digits(111).substr(74)));
    press({KEY_END});
    EXPECT_EQ(top(), whole ? "0/18" : "2/4");
    EXPECT_EQ(host->row_text(11), row(" " + digits(1000).substr(whole ? 999 : 987)));
    press({KEY_PGUP});
    EXPECT_EQ(top(), whole ? "0/8" : "1/1");
    // Line numbers: one line of the file, every row after its first marked,
    // a piece's first row as a wrapped row's.
    press({KEY_HOME, 'l'});
    EXPECT_EQ(host->row_text(2), row(" 1 " + digits(35)));
    for (int r = 3; r <= 11; ++r) EXPECT_EQ(host->row_text(r).substr(0, 6), "║ + ") << r;
    press({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(host->row_text(2).substr(0, 6), "║ + ");
    press({'l'});
  }
}

}  // namespace
