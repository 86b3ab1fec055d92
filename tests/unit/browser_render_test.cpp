// Screen tests of the drawing of the windows.
#include <gtest/gtest.h>

#include <string>

#include "browser/render.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

// 40 x 13: Sections rows 1-4, Groups 4-8, Files 8-12 (inner heights 2, 3, 3),
// the viewer rows 1-12, the status bar row 13.
const std::string collection = build_index({
    {"Alpha",
     {{"First",
       {"* A.C    one", "   about a", "   more a", "* B.C    100% %d %s",
        "* LONG.C 0123456789012345678901234567890123456789"}},
      {"Second", {}}}},
    {"Beta", {{"Other", {"* X.C"}}}},
});

class RenderTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    open(collection, 40, 13);
  }
};

TEST_F(RenderTest, FirstScreen) {
  press({});
  EXPECT_EQ(host->dump(),
            "  1 |╔════════════ Sections ════════════════╗|\n"
            "     1-40:20\n"
            "  2 |║ Alpha                                ║|\n"
            "     1-1:20 2-39:70 40-40:20\n"
            "  3 |║ Beta                                 ║|\n"
            "     1-40:20\n"
            "  4 |┌───────────── Groups ─────────────────┐|\n"
            "     1-40:30\n"
            "  5 |│ First                                │|\n"
            "     1-40:30\n"
            "  6 |│ Second                               │|\n"
            "     1-40:30\n"
            "  7 |│                                      │|\n"
            "     1-40:30\n"
            "  8 |┌───────────── Files ──────────────────┐|\n"
            "     1-40:17\n"
            "  9 |│ * A.C    one                         │|\n"
            "     1-40:17\n"
            " 10 |│    about a                           │|\n"
            "     1-40:17\n"
            " 11 |│    more a                            │|\n"
            "     1-40:17\n"
            " 12 |└──────────────────────────────────────┘|\n"
            "     1-40:17\n"
            " 13 | Brevadok  Enter-Select ESC-Prev        |\n"
            "     1-1:70 2-9:7E 10-11:70 12-16:74 17-24:70 25-27:74 28-40:70\n");
}

// Files focused: its frame double, the others single; the ancestors mark
// their selected lines; the bar covers the head line and its descriptions.
TEST_F(RenderTest, FocusOnFilesMarksTheAncestors) {
  press({KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(rows_dump(1, 2),
            "  1 |┌──────────── Sections ────────────────┐|\n"
            "     1-40:20\n"
            "  2 |│ Alpha                                │|\n"
            "     1-1:20 2-39:2F 40-40:20\n");
  EXPECT_EQ(row_dump(5),
            "  5 |│ First                                │|\n     1-1:30 2-39:3F 40-40:30\n");
  EXPECT_EQ(rows_dump(8, 12),
            "  8 |╔═════════════ Files ══════════════════╗|\n"
            "     1-40:17\n"
            "  9 |║ * A.C    one                         ║|\n"
            "     1-1:17 2-39:70 40-40:17\n"
            " 10 |║    about a                           ║|\n"
            "     1-1:17 2-39:70 40-40:17\n"
            " 11 |║    more a                            ║|\n"
            "     1-1:17 2-39:70 40-40:17\n"
            " 12 |╚══════════════════════════════════════╝|\n"
            "     1-40:17\n");
  // Down: the next head line, a percent sign shown as it stands.
  press({KEY_DOWN});
  EXPECT_EQ(rows_dump(9, 11),
            "  9 |║    about a                           ║|\n"
            "     1-40:17\n"
            " 10 |║    more a                            ║|\n"
            "     1-40:17\n"
            " 11 |║ * B.C    100% %d %s                  ║|\n"
            "     1-1:17 2-39:70 40-40:17\n");
  // A line longer than the window ends at the border.
  press({KEY_END});
  EXPECT_EQ(row_dump(11),
            " 11 |║ * LONG.C 0123456789012345678901234567║|\n     1-1:17 2-39:70 40-40:17\n");
  // Scrolled past the end of a line: an empty row, the bar kept.
  press({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
  EXPECT_EQ(window_table[WIN_FILES].hoffset, 48);
  EXPECT_EQ(row_dump(9), "  9 |║                                      ║|\n     1-40:17\n");
  EXPECT_EQ(row_dump(11),
            " 11 |║ 9                                    ║|\n     1-1:17 2-39:70 40-40:17\n");
}

TEST_F(RenderTest, EmptyRangeShowsEmptyRows) {
  press({KEY_ENTER, KEY_DOWN});  // Groups on "Second", which has no files
  for (int r = 9; r <= 11; ++r)
    EXPECT_EQ(row_dump(r), std::to_string(r).insert(0, r < 10 ? "  " : " ") +
                               " |│                                      │|\n     1-40:17\n");
  press({KEY_ENTER});  // into Files: its first row is the empty bar
  EXPECT_EQ(current_window, WIN_FILES);
  EXPECT_EQ(row_dump(9),
            "  9 |║                                      ║|\n     1-1:17 2-39:70 40-40:17\n");
  EXPECT_EQ(row_dump(10), " 10 |║                                      ║|\n     1-40:17\n");
  // Enter on an empty range opens nothing.
  press({KEY_ENTER});
  EXPECT_EQ(current_window, WIN_FILES);
  EXPECT_EQ(viewer_file, -1);
}

TEST_F(RenderTest, ViewerAloneWithItsFileName) {
  write_file("A.C", "first line\n\tsecond\n");
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  ASSERT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(rows_dump(1, 4),
            "  1 |╔══════════════ A.C ═══════════════════╗|\n"
            "     1-40:17\n"
            "  2 |║ first line                           ║|\n"
            "     1-40:17\n"
            "  3 |║ ○second                              ║|\n"
            "     1-40:17\n"
            "  4 |║                                      ║|\n"
            "     1-40:17\n");
  EXPECT_EQ(row_dump(12), " 12 |╚══════════════════════════════════════╝|\n     1-40:17\n");
  // A range past the viewer's lines shows its lines and empty rows after them.
  window_table[WIN_VIEWER].range_end = 30;
  press({KEY_PGDN});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 10);
  EXPECT_EQ(row_dump(2), "  2 |║                                      ║|\n     1-40:17\n");
}

// A title too wide for its place starts after the corner and is cut at the
// frame, the corners kept.
TEST_F(RenderTest, LongTitleIsCutAtTheFrame) {
  window_table[WIN_SECTIONS].title = "A title far wider than the window it heads";
  press({});
  EXPECT_EQ(row_dump(1), "  1 |╔A title far wider than the window it h╗|\n     1-40:20\n");
  window_table[WIN_SECTIONS].title =
      "A title of thirty-five characters.";  // the formula would start it left of the corner
  press({});
  EXPECT_EQ(row_dump(1), "  1 |╔A title of thirty-five characters. ═══╗|\n     1-40:20\n");
  window_table[WIN_SECTIONS].title =
      "Thirty-two characters of a title";  // placed as usual, two columns left of centre
  press({});
  EXPECT_EQ(row_dump(1), "  1 |╔ Thirty-two characters of a title ════╗|\n     1-40:20\n");
}

}  // namespace
