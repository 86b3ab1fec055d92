// Tests of the window table's ranges as the parents' cursors move.
#include "index/window_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "index/viewer_loader.h"

namespace {

// Sections, Groups and Files with the given first_child links and counts,
// held in vectors that outlive the test body.
class SyncTest : public ::testing::Test {
 protected:
  std::vector<int16_t> section_links, group_links;

  void SetUp() override { reset_window_table(); }
  void TearDown() override { reset_window_table(); }

  void set_up(std::vector<int16_t> sections, std::vector<int16_t> groups, int16_t files) {
    section_links = std::move(sections);
    group_links = std::move(groups);
    window_table[WIN_SECTIONS].first_child = section_links.data();
    window_table[WIN_SECTIONS].count = static_cast<int16_t>(section_links.size());
    window_table[WIN_GROUPS].first_child = group_links.data();
    window_table[WIN_GROUPS].count = static_cast<int16_t>(group_links.size());
    window_table[WIN_FILES].count = files;
    reset_ranges();
  }
  static Window& w(int16_t i) { return window_table[i]; }
};

TEST_F(SyncTest, ChildRangeFollowsParentCursor) {
  set_up({0, 4, 6}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
  struct Case {
    int16_t cursor, start, end;
  } cases[] = {{0, 0, 4}, {1, 4, 6}, {2, 6, 9}};
  for (const Case& c : cases) {
    w(WIN_SECTIONS).cursor = c.cursor;
    sync_children(WIN_SECTIONS);
    EXPECT_EQ(w(WIN_GROUPS).range_start, c.start) << "cursor " << c.cursor;
    EXPECT_EQ(w(WIN_GROUPS).range_end, c.end) << "cursor " << c.cursor;
  }
}

TEST_F(SyncTest, ShortRangeResetsCursorLongRangeKeepsIt) {
  // Section 0 has 2 groups, section 1 has 12; Groups shows 5 rows.
  std::vector<int16_t> groups(14, 0);
  set_up({0, 2}, groups, 0);
  w(WIN_SECTIONS).cursor = 0;
  sync_children(WIN_SECTIONS);
  w(WIN_GROUPS).cursor = 1;
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(w(WIN_GROUPS).cursor, 0);

  w(WIN_SECTIONS).cursor = 1;
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(w(WIN_GROUPS).cursor, 2);
  w(WIN_GROUPS).cursor = 5;
  w(WIN_GROUPS).first_visible = 3;
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(w(WIN_GROUPS).cursor, 5);
  EXPECT_EQ(w(WIN_GROUPS).first_visible, 3);
  // A view reaching past the range's end is reset.
  w(WIN_GROUPS).first_visible = 10;
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(w(WIN_GROUPS).first_visible, 2);
  EXPECT_EQ(w(WIN_GROUPS).cursor, 2);
}

TEST_F(SyncTest, GrandchildFollowsResetChildInSameCall) {
  set_up({0, 2}, {0, 3, 7, 9}, 12);
  w(WIN_GROUPS).cursor = 1;
  w(WIN_SECTIONS).cursor = 1;
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(w(WIN_GROUPS).cursor, 2);
  EXPECT_EQ(w(WIN_FILES).range_start, 7);
  EXPECT_EQ(w(WIN_FILES).range_end, 9);
  EXPECT_EQ(w(WIN_FILES).cursor, 7);
}

TEST_F(SyncTest, EmptyRunsGiveEmptyRanges) {
  // Section 0 owns no group; group 0 owns no file line.
  set_up({0, 0}, {0, 0, 2}, 4);
  w(WIN_SECTIONS).cursor = 0;
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(w(WIN_GROUPS).range_start, 0);
  EXPECT_EQ(w(WIN_GROUPS).range_end, 0);
  EXPECT_EQ(w(WIN_GROUPS).cursor, 0);
  EXPECT_EQ(w(WIN_GROUPS).first_visible, 0);

  w(WIN_SECTIONS).cursor = 1;
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(w(WIN_FILES).range_start, 0);
  EXPECT_EQ(w(WIN_FILES).range_end, 0);
}

TEST_F(SyncTest, ParentCursorAtItsCountGivesEmptyRangeAtChildEnd) {
  // The last section owns no group, so Groups' range is empty at its count
  // and its cursor names no line; Files must still get a range in its lines.
  set_up({0, 2}, {0, 3}, 5);
  w(WIN_SECTIONS).cursor = 1;
  sync_children(WIN_SECTIONS);
  EXPECT_EQ(w(WIN_GROUPS).range_start, 2);
  EXPECT_EQ(w(WIN_GROUPS).range_end, 2);
  EXPECT_EQ(w(WIN_GROUPS).cursor, 2);
  EXPECT_EQ(w(WIN_FILES).range_start, 5);
  EXPECT_EQ(w(WIN_FILES).range_end, 5);
  EXPECT_EQ(w(WIN_FILES).cursor, 5);
  EXPECT_EQ(w(WIN_FILES).first_visible, 5);
}

TEST_F(SyncTest, OnlyDescendantsAreTouched) {
  set_up({0, 2}, {0, 3, 7, 9}, 12);
  w(WIN_SECTIONS).cursor = 1;
  w(WIN_GROUPS).cursor = 0;
  sync_children(WIN_GROUPS);
  EXPECT_EQ(w(WIN_GROUPS).range_start, 0);
  EXPECT_EQ(w(WIN_GROUPS).range_end, 4);
  EXPECT_EQ(w(WIN_FILES).range_end, 3);
  for (int16_t leaf : {WIN_FILES, WIN_VIEWER, WIN_NOTES}) {
    Window before[WINDOW_COUNT];
    std::copy(window_table, window_table + WINDOW_COUNT, before);
    sync_children(leaf);
    for (int i = 0; i < WINDOW_COUNT; ++i) {
      EXPECT_EQ(window_table[i].range_start, before[i].range_start);
      EXPECT_EQ(window_table[i].cursor, before[i].cursor);
    }
  }
}

TEST(WindowTable, IsDescendant) {
  struct Case {
    int16_t w, a;
    bool expected;
  } cases[] = {
      {WIN_FILES, WIN_SECTIONS, true},     {WIN_GROUPS, WIN_SECTIONS, true},
      {WIN_FILES, WIN_GROUPS, true},       {WIN_SECTIONS, WIN_FILES, false},
      {WIN_SECTIONS, WIN_SECTIONS, false}, {WIN_GROUPS, WIN_GROUPS, false},
      {WIN_SECTIONS, WIN_VIEWER, false},   {WIN_VIEWER, WIN_VIEWER, false},
      {WIN_NOTES, WIN_VIEWER, false},      {WIN_VIEWER, WIN_SECTIONS, false},
      {WIN_NOTES, WIN_SECTIONS, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_descendant(c.w, c.a), c.expected) << c.w << " of " << c.a;
}

TEST(WindowTable, ResetRangesCoversAllLinesAndFocusesSections) {
  reset_window_table();
  window_table[WIN_GROUPS].count = 7;
  current_window = WIN_NOTES;
  reset_ranges();
  EXPECT_EQ(window_table[WIN_GROUPS].range_start, 0);
  EXPECT_EQ(window_table[WIN_GROUPS].range_end, 7);
  EXPECT_EQ(window_table[WIN_FILES].range_end, 0);
  EXPECT_EQ(current_window, WIN_SECTIONS);
  reset_window_table();
}

// The start contents, field by field, as the 80 x 25 design gives them.
TEST(WindowTable, StartContents) {
  reset_window_table();
  struct Row {
    uint8_t left, top, right, bottom, text_attr, bar_attr, mark_attr;
    const char* title;
    int16_t inner_width, inner_height;
    uint8_t has_bar, full_screen;
    int16_t child;
    uint8_t has_owner;
  };
  const Row rows[WINDOW_COUNT] = {
      {1, 1, 80, 7, 0x20, 0x70, 0x2F, "Sections", 78, 5, 1, 0, WIN_GROUPS, 0},
      {1, 8, 80, 14, 0x30, 0x70, 0x3F, "Groups", 78, 5, 1, 0, WIN_FILES, 0},
      {1, 15, 80, 24, 0x17, 0x70, 0x1F, "Files", 78, 8, 1, 0, WIN_NONE, 1},
      {1, 1, 80, 24, 0x17, 0x70, 0x1F, nullptr, 78, 22, 0, 1, WIN_NONE, 0},
      {1, 1, 80, 24, 0x17, 0x70, 0x1F, "Notes", 78, 22, 0, 1, WIN_NONE, 0},
  };
  for (int i = 0; i < WINDOW_COUNT; ++i) {
    SCOPED_TRACE(i);
    const Window& w = window_table[i];
    const Row& r = rows[i];
    EXPECT_EQ(w.left, r.left);
    EXPECT_EQ(w.top, r.top);
    EXPECT_EQ(w.right, r.right);
    EXPECT_EQ(w.bottom, r.bottom);
    EXPECT_EQ(w.text_attr, r.text_attr);
    EXPECT_EQ(w.bar_attr, r.bar_attr);
    EXPECT_EQ(w.mark_attr, r.mark_attr);
    if (r.title != nullptr) {
      EXPECT_STREQ(w.title, r.title);
    }
    EXPECT_EQ(w.inner_width, r.inner_width);
    EXPECT_EQ(w.inner_height, r.inner_height);
    EXPECT_EQ(w.has_bar, r.has_bar);
    EXPECT_EQ(w.full_screen, r.full_screen);
    EXPECT_EQ(w.child, r.child);
    EXPECT_EQ(w.has_owner, r.has_owner);
    EXPECT_EQ(w.hoffset, 0);
    EXPECT_EQ(w.count, 0);
    EXPECT_EQ(w.lines, nullptr);
  }
  // The viewer's title is the buffer that holds the name of the file loaded.
  EXPECT_EQ(window_table[WIN_VIEWER].title, viewer_name);
  EXPECT_EQ(current_window, WIN_SECTIONS);
}

}  // namespace
