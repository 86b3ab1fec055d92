// Tests of the browsing commands in every window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

// Files lines from a pattern: H a head line, c a description of the head above.
std::vector<std::string> files_from(const std::string& pattern) {
  std::vector<std::string> out;
  for (size_t i = 0; i < pattern.size(); ++i)
    out.push_back(pattern[i] == 'H' ? "* F" + std::to_string(i) + ".C  file" : "   about it");
  return out;
}

struct MoveCase {
  const char* name;
  const char* pattern;
  int16_t range_start, range_end, cursor, first_visible;
  uint16_t key;
  int16_t want_cursor, want_first_visible;
};

// Files is 8 rows high on 80 x 25.
const MoveCase move_cases[] = {
    {"Down skips the descriptions", "HHHHHHHHHHHccHHHH", 10, 14, 10, 10, KEY_DOWN, 13, 10},
    {"Up skips them back", "HHHHHHHHHHHccHHHH", 10, 14, 13, 10, KEY_UP, 10, 10},
    {"End to the last head line", "HHHHHHHHHHHccHHHH", 10, 14, 10, 10, KEY_END, 13, 10},
    {"Home to the first", "HHHHHHHHHHHccHHHH", 10, 14, 13, 10, KEY_HOME, 10, 10},
    {"Down on the last entry shows its descriptions", "HHHHHHHHHHHcc", 2, 13, 10, 3, KEY_DOWN, 10,
     5},
    {"Down at the end does nothing", "HHHH", 0, 4, 3, 0, KEY_DOWN, 3, 0},
    {"Up at the start does nothing", "HHHH", 0, 4, 0, 0, KEY_UP, 0, 0},
    {"Up from a description at the range start walks down to a head", "HccH", 1, 4, 3, 1, KEY_UP, 3,
     1},
    {"PgDn moves cursor and view a page", "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 0, 30, 3, 0, KEY_PGDN,
     11, 8},
    {"PgDn near the end", "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 0, 30, 25, 20, KEY_PGDN, 29, 22},
    {"PgDn onto a description goes back to its head", "HHHHHHHHHHHccHHHHHHHHHHHHHHHHH", 0, 30, 4, 0,
     KEY_PGDN, 10, 8},
    {"PgUp onto a description holds the row", "HHccHHHHHHHHHHHHHHHHHHHHHHHHHH", 0, 30, 11, 10,
     KEY_PGUP, 4, 3},
    {"PgUp at the top does nothing", "HHHH", 0, 4, 0, 0, KEY_PGUP, 0, 0},
    {"Home from a view further down", "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 0, 30, 20, 15, KEY_HOME, 0,
     0},
    {"End shows the last page", "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 0, 30, 0, 0, KEY_END, 29, 22},
    {"End in a short range", "HHHHH", 0, 5, 0, 0, KEY_END, 4, 0},
};

class NavigationTest : public BrowserTest {};

TEST_F(NavigationTest, MovementInFiles) {
  for (const MoveCase& c : move_cases) {
    SCOPED_TRACE(c.name);
    open(build_index({{"S", {{"G", files_from(c.pattern)}}}}));
    press({KEY_F3});
    Window& w = window_table[WIN_FILES];
    w.range_start = c.range_start;
    w.range_end = c.range_end;
    w.cursor = c.cursor;
    w.first_visible = c.first_visible;
    press({c.key});
    EXPECT_EQ(w.cursor, c.want_cursor);
    EXPECT_EQ(w.first_visible, c.want_first_visible);
  }
}

TEST_F(NavigationTest, ViewerAndNotesMoveTheirView) {
  std::vector<std::string> notes;
  for (int i = 0; i < 40; ++i) notes.push_back(" note " + std::to_string(i));
  open(build_index({{"S", {{"G", {"* A.C"}}}}}, notes));  // 44 Notes lines, 22 rows
  const struct {
    uint16_t key;
    int16_t first_visible;
  } steps[] = {{KEY_UP, 0},   {KEY_DOWN, 1}, {KEY_PGDN, 22}, {KEY_PGDN, 22}, {KEY_DOWN, 22},
               {KEY_PGUP, 0}, {KEY_END, 22}, {KEY_HOME, 0},  {KEY_PGUP, 0}};
  press({KEY_F4});
  ASSERT_EQ(window_table[WIN_NOTES].count, 44);
  for (const auto& s : steps) {
    press({s.key});
    EXPECT_EQ(window_table[WIN_NOTES].first_visible, s.first_visible) << std::hex << s.key;
  }
}

TEST_F(NavigationTest, HorizontalScrollStopsAtTheLineEnd) {
  open(build_index({{"S", {{"G", {"* A.C"}}}}}));
  std::vector<int16_t> right, left;
  for (int i = 0; i < 24; ++i) {
    press({KEY_RIGHT});
    right.push_back(window_table[WIN_SECTIONS].hoffset);
  }
  for (int i = 0; i < 24; ++i) {
    press({KEY_LEFT});
    left.push_back(window_table[WIN_SECTIONS].hoffset);
  }
  std::vector<int16_t> want_right, want_left;
  for (int16_t h = 8; h <= 176; h += 8) want_right.push_back(h);
  want_right.push_back(178);
  want_right.push_back(178);
  for (int16_t h = 170; h >= 2; h -= 8) want_left.push_back(h);
  want_left.push_back(0);
  want_left.push_back(0);
  EXPECT_EQ(right, want_right);
  EXPECT_EQ(left, want_left);
}

TEST_F(NavigationTest, FocusMovesAndReturns) {
  std::vector<std::string> notes(30, " a note");
  open(build_index({{"S", {{"G", {"* A.C  a file"}}}}}, notes));
  write_file("A.C", "int a;\n");
  const struct {
    uint16_t key;
    int16_t focus;
  } steps[] = {
      {KEY_ESC, WIN_SECTIONS}, {KEY_ENTER, WIN_GROUPS}, {KEY_ENTER, WIN_FILES},
      {KEY_F4, WIN_NOTES},     {KEY_F4, WIN_NOTES},     {KEY_ESC, WIN_FILES},
      {KEY_ENTER, WIN_VIEWER}, {KEY_ENTER, WIN_VIEWER}, {KEY_F4, WIN_NOTES},
      {KEY_ESC, WIN_VIEWER},   {KEY_ESC, WIN_FILES},    {KEY_ESC, WIN_GROUPS},
      {KEY_ESC, WIN_SECTIONS}, {KEY_F3, WIN_FILES},     {KEY_F2, WIN_GROUPS},
      {KEY_F1, WIN_SECTIONS},  {KEY_F4, WIN_NOTES},     {KEY_ESC, WIN_SECTIONS},
  };
  for (const auto& s : steps) {
    press({s.key});
    ASSERT_EQ(current_window, s.focus) << "key " << std::hex << s.key;
  }
}

TEST_F(NavigationTest, LeavingAWindowResetsItsSideScroll) {
  std::vector<std::string> notes(30, " a note");
  open(build_index({{"S", {{"G", {"* A.C  a file"}}}}}, notes));
  press({KEY_RIGHT, KEY_RIGHT, KEY_F1});  // F1 in Sections: only the offset
  EXPECT_EQ(current_window, WIN_SECTIONS);
  EXPECT_EQ(window_table[WIN_SECTIONS].hoffset, 0);
  press({KEY_RIGHT, KEY_ENTER, KEY_RIGHT, KEY_ESC});
  EXPECT_EQ(window_table[WIN_SECTIONS].hoffset, 0);
  EXPECT_EQ(window_table[WIN_GROUPS].hoffset, 0);
  // Notes opens at its first line each time.
  press({KEY_F4, KEY_PGDN, KEY_ESC, KEY_F4});
  EXPECT_EQ(window_table[WIN_NOTES].first_visible, 0);
}

// With 12 groups in a section and a 5-row Groups window, the selected group
// survives going back to Sections; with 2 groups it goes back to the first.
TEST_F(NavigationTest, ChildKeepsItsSelectionOnlyWhenItsRangeFillsIt) {
  std::vector<GroupSpec> many, few = {{"One", {}}, {"Two", {}}};
  for (int i = 0; i < 12; ++i) many.push_back({"G" + std::to_string(i), {}});
  open(build_index({{"Many", many}, {"Few", few}}));
  press({KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_ESC, KEY_ENTER});
  EXPECT_EQ(window_table[WIN_GROUPS].cursor, 2);
  press({KEY_ESC, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ESC, KEY_ENTER});
  EXPECT_EQ(window_table[WIN_GROUPS].cursor, 12);
}

}  // namespace
