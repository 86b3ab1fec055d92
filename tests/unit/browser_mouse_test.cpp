// The mouse with --mouse: what a click, a double click, the wheel and the
// right border do in each window; the terminal asked for reports only
// while the option is on; and with it off, nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/view_options.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "pc/mouse.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

// An event on the screen's cell (col, row), both from 1.
pc::MouseEvent at(uint16_t events, int col, int row, int8_t wheel = 0) {
  pc::MouseEvent e;
  e.events = events;
  e.buttons = events & pc::MOUSE_LEFT_DOWN ? pc::MOUSE_LEFT : 0;
  e.wheel = wheel;
  e.col = uint16_t(col - 1);
  e.row = uint16_t(row - 1);
  return e;
}
pc::MouseEvent click(int col, int row) { return at(pc::MOUSE_LEFT_DOWN, col, row); }
pc::MouseEvent double_click(int col, int row) {
  return at(pc::MOUSE_LEFT_DOWN | pc::MOUSE_DOUBLE, col, row);
}
pc::MouseEvent wheel(int col, int row, int8_t steps) {
  return at(pc::MOUSE_WHEEL, col, row, steps);
}

std::string numbered(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "line " + std::to_string(i) + "\n";
  return out;
}

std::vector<std::string> many_files() {
  std::vector<std::string> files = {"* A.C    one", "   its description", "* B.C    two"};
  for (int i = 0; i < 20; ++i) files.push_back("* F" + std::to_string(i) + ".C   more");
  return files;
}

// At 40 x 25: Sections on rows 1-7 (lines on 2-6), Groups 8-14 (9-13),
// Files 15-24 (16-23), the viewer 1-24 (2-23), the status row 25.
const std::string collection = build_index({
    {"Alpha", {{"First", many_files()}, {"Second", {"* C.C    three"}}}},
    {"Beta", {{"Third", {"* D.C    four"}}}},
    {"Gamma", {{"Fourth", {"* E.C    five"}}}},
});

class MouseTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("A.C", numbered(100));
    write_file("B.C", "beta\n");
  }
  void open_with_mouse(bool on) {
    view_options.mouse = on;
    open(collection, 40, 25);
  }
  // The events, each as the next input, then Alt-X.
  void events(const std::vector<pc::MouseEvent>& es) {
    for (const pc::MouseEvent& e : es) host->push_mouse(e, KEY_HOLD);
    press({});
  }
};

// Off (as by default): no report is asked for, and every event changes
// nothing, in the lists, the viewer and the help.
TEST_F(MouseTest, OffAsksNothingAndEventsMeanNothing) {
  open_with_mouse(false);
  EXPECT_FALSE(host->mouse_reporting);
  const std::vector<pc::MouseEvent> all = {click(5, 3),   double_click(5, 17), wheel(5, 17, 1),
                                           click(40, 20), double_click(5, 10), wheel(5, 3, -1)};
  press({});
  const std::string outline = host->dump();
  events(all);
  EXPECT_EQ(host->dump(), outline);
  EXPECT_EQ(current_window, WIN_SECTIONS);
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  const std::string viewer = host->dump();
  events(all);
  EXPECT_EQ(host->dump(), viewer);
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 0);
  restore_screen();
  EXPECT_EQ(host->mouse_report_changes, 0);
  for (const pc::ServiceCall& c : host->log) {
    if (c.n != 0x33) continue;
    EXPECT_EQ(c.in.ax, pc::MOUSE_LAST_EVENT) << "only the events are read";
  }
}

// On: the reports are asked for with the screen, and no more once it is
// given back.
TEST_F(MouseTest, OnAsksForReportsWhileTheScreenIsUp) {
  open_with_mouse(true);
  EXPECT_TRUE(host->mouse_reporting);
  restore_screen();
  EXPECT_FALSE(host->mouse_reporting);
  EXPECT_EQ(host->mouse_report_changes, 2);
}

// A click selects the line under it and focuses its window; a description
// line stands for its file; a frame or an empty row only focuses.
TEST_F(MouseTest, AClickSelects) {
  open_with_mouse(true);
  events({click(10, 4)});  // Sections, line 2
  EXPECT_EQ(current_window, WIN_SECTIONS);
  EXPECT_EQ(window_table[WIN_SECTIONS].cursor, 2);
  events({click(10, 2)});   // back to Alpha
  events({click(10, 17)});  // Files, row 2: A.C's description
  EXPECT_EQ(current_window, WIN_FILES);
  EXPECT_EQ(window_table[WIN_FILES].cursor, 0);
  events({click(10, 18)});  // B.C
  EXPECT_EQ(window_table[WIN_FILES].cursor, 2);
  // Sideways scrolling of the window left is reset, as F1 to F3 do.
  press({KEY_RIGHT});
  EXPECT_EQ(window_table[WIN_FILES].hoffset, 8);
  events({click(1, 11)});  // Groups' left border
  EXPECT_EQ(current_window, WIN_GROUPS);
  EXPECT_EQ(window_table[WIN_FILES].hoffset, 0);
  EXPECT_EQ(window_table[WIN_GROUPS].cursor, 0);
  events({click(10, 12)});  // below Groups' two lines
  EXPECT_EQ(window_table[WIN_GROUPS].cursor, 0);
  const std::string before = host->dump();
  events({click(10, 25)});  // the status row
  EXPECT_EQ(host->dump(), before);
  EXPECT_TRUE(windows_consistent());
}

// A double click opens what Enter opens: the next list, a file.
TEST_F(MouseTest, ADoubleClickOpens) {
  open_with_mouse(true);
  events({click(10, 2), double_click(10, 2)});
  EXPECT_EQ(current_window, WIN_GROUPS);
  events({double_click(10, 18)});
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(viewer_file, 2);
  EXPECT_EQ(host->row_text(2), "║ beta                                 ║");
  press({KEY_ESC});
  EXPECT_EQ(current_window, WIN_FILES);
  // In the viewer a double click selects nothing and opens nothing.
  events({double_click(10, 17)});
  ASSERT_EQ(current_window, WIN_VIEWER);
  events({double_click(10, 5)});
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(viewer_file, 0);
}

// The wheel moves three lines a notch in the list under the pointer,
// focusing it; in the viewer it scrolls.
TEST_F(MouseTest, TheWheelScrolls) {
  open_with_mouse(true);
  events({wheel(10, 20, 1)});
  EXPECT_EQ(current_window, WIN_FILES);
  EXPECT_EQ(window_table[WIN_FILES].cursor, 4) << "from A.C to B.C, F0, F1";
  events({wheel(10, 20, 2)});
  EXPECT_EQ(window_table[WIN_FILES].cursor, 10);
  events({wheel(10, 20, -1)});
  EXPECT_EQ(window_table[WIN_FILES].cursor, 7);
  events({wheel(10, 3, 1)});
  EXPECT_EQ(current_window, WIN_SECTIONS);
  EXPECT_EQ(window_table[WIN_SECTIONS].cursor, 2) << "three lines: as far as there are";
  EXPECT_TRUE(windows_consistent());

  events({click(10, 2), double_click(10, 2), double_click(10, 16)});
  ASSERT_EQ(current_window, WIN_VIEWER);
  events({wheel(10, 10, 1)});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 3);
  events({wheel(30, 25, 3)});  // anywhere, the status row too: the one window shown
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 12);
  events({wheel(10, 10, -2)});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 6);
  EXPECT_EQ(host->row_text(2), "║ line 7                               ║");
}

// A click on the right border pages toward it: from the bar in a list,
// from the place of the view in the viewer (its top at the first line,
// its bottom at the end); on that row, nothing.
TEST_F(MouseTest, TheRightBorderPages) {
  open_with_mouse(true);
  events({click(40, 20)});  // Files, below the bar on row 16
  EXPECT_EQ(current_window, WIN_FILES);
  EXPECT_EQ(window_table[WIN_FILES].first_visible, 8);
  EXPECT_EQ(window_table[WIN_FILES].cursor, 8);
  events({click(40, 16)});  // on the bar
  EXPECT_EQ(window_table[WIN_FILES].cursor, 8);
  events({click(40, 17)});  // below it: the last page
  EXPECT_EQ(window_table[WIN_FILES].first_visible, 15);
  EXPECT_EQ(window_table[WIN_FILES].cursor, 16);
  events({click(40, 16)});  // above it, now on row 17
  EXPECT_EQ(window_table[WIN_FILES].first_visible, 7);
  EXPECT_EQ(window_table[WIN_FILES].cursor, 8);
  EXPECT_TRUE(windows_consistent());

  press({KEY_HOME});
  events({double_click(10, 16)});
  ASSERT_EQ(current_window, WIN_VIEWER);
  ASSERT_EQ(viewer_file, 0);
  events({click(40, 2)});  // the place of the view: the top
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 0);
  events({click(40, 12)});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 22);
  events({click(40, 23), click(40, 23), click(40, 23), click(40, 23)});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 78) << "the last page";
  events({click(40, 23)});  // the place is the bottom now
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 78);
  events({click(40, 22)});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 56);
  // A click on the frame elsewhere does nothing.
  events({click(1, 10), click(20, 1), click(20, 24)});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 56);
}

// The help scrolls by the wheel and pages by its right border; other
// clicks leave it as it is.
TEST_F(MouseTest, TheHelpScrolls) {
  view_options.mouse = 1;
  open(collection, 40, 13);  // the help in 10 rows, 2 to 11
  host->push_key('?', KEY_HOLD);
  host->push_mouse(wheel(10, 5, 1), KEY_HOLD);
  press({});
  EXPECT_EQ(host->row_text(2), "║  Home End      first, last           ║");
  // A page down from the top; a click inside the help does nothing.
  host->push_key('?', KEY_HOLD);
  host->push_mouse(click(40, 11), KEY_HOLD);
  host->push_mouse(click(10, 5), KEY_HOLD);
  press({});
  EXPECT_EQ(host->row_text(2), "║  N             next match            ║");
  // Down three times, to the last page, where the place is the bottom row;
  // up.
  host->push_key('?', KEY_HOLD);
  host->push_mouse(click(40, 11), KEY_HOLD);
  host->push_mouse(click(40, 11), KEY_HOLD);
  host->push_mouse(click(40, 11), KEY_HOLD);
  host->push_mouse(click(40, 11), KEY_HOLD);
  host->push_mouse(click(40, 10), KEY_HOLD);
  press({});
  EXPECT_EQ(host->row_text(2), "║  X             code queries of a name║");
}

}  // namespace
