// The viewer's rows: the line each shows, and the line of the file and the
// piece of it that is, for lines read in 255-character pieces, lines read
// whole and the marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/viewer_rows.h"
#include "index/reading_rules.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

const std::string collection = build_index({
    {"Alpha", {{"First", {"* P.C    pieces", "* L.C    many lines"}}}},
});

// Rows as "line:file_line/piece", space-separated.
std::string rows_of(int first, int count) {
  window_table[WIN_VIEWER].first_visible = first;
  std::vector<ViewerRow> rows(static_cast<size_t>(count));
  viewer_rows(rows.data(), count);
  std::string out;
  for (const ViewerRow& r : rows) {
    if (!out.empty()) out += ' ';
    out +=
        std::to_string(r.line) + ":" + std::to_string(r.file_line) + "/" + std::to_string(r.piece);
  }
  return out;
}

class ViewerRowsTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // A line of 600 characters (three pieces), one of exactly 255 (a full
    // piece and an empty one), one whose first piece holds a NUL (its text
    // ends there, the piece is full all the same), one of 256.
    std::string pieces = "short\n" + std::string(600, 'x') + "\nafter\n" + std::string(255, 'y') +
                         "\n" + std::string("n\0", 2) + std::string(300, 'z') + "\n" +
                         std::string(256, 'w') + "\nend\n";
    write_file("P.C", pieces);
    std::string many;
    for (int i = 1; i <= 5000; ++i) many += "line " + std::to_string(i) + "\n";
    write_file("L.C", many);
    open(collection, 40, 13);
  }
};

TEST_F(ViewerRowsTest, PiecesOfALongLineAreOneLineOfTheFile) {
  open_file(0);
  ASSERT_EQ(window_table[WIN_VIEWER].count, 12);
  EXPECT_EQ(rows_of(0, 14),
            "0:0/0 1:1/0 2:1/1 3:1/2 4:2/0 5:3/0 6:3/1 7:4/0 8:4/1 9:5/0 10:5/1 11:6/0 "
            "12:-1/0 13:-1/0");
  // From the middle of a line.
  EXPECT_EQ(rows_of(3, 3), "3:1/2 4:2/0 5:3/0");
  EXPECT_EQ(rows_of(6, 2), "6:3/1 7:4/0");
}

TEST_F(ViewerRowsTest, ALineReadWholeIsOneRow) {
  whole_files = 1;
  open_file(0);
  ASSERT_EQ(window_table[WIN_VIEWER].count, 7);
  EXPECT_EQ(rows_of(0, 8), "0:0/0 1:1/0 2:2/0 3:3/0 4:4/0 5:5/0 6:6/0 7:-1/0");
  EXPECT_EQ(rows_of(5, 2), "5:5/0 6:6/0");
}

TEST_F(ViewerRowsTest, TheMarkerIsNoLineOfTheFile) {
  open_file(1);
  ASSERT_EQ(window_table[WIN_VIEWER].count, 4096);
  EXPECT_EQ(rows_of(4093, 4), "4093:4093/0 4094:4094/0 4095:-1/0 4096:-1/0");
}

// The renderer draws the rows viewer_rows gives: each piece on a row of its
// own, as the stored lines have always been drawn.
TEST_F(ViewerRowsTest, TheViewerDrawsThePiecesOnTheirRows) {
  open_file(0);
  EXPECT_EQ(host->row_text(2), "║ short                                ║");
  EXPECT_EQ(host->row_text(3), "║ " + std::string(37, 'x') + "║");
  EXPECT_EQ(host->row_text(5), "║ " + std::string(37, 'x') + "║");
  EXPECT_EQ(host->row_text(6), "║ after                                ║");
  EXPECT_EQ(host->row_text(8), "║                                      ║");
  EXPECT_EQ(host->row_text(9), "║ n                                    ║");
  EXPECT_EQ(host->row_text(10), "║ " + std::string(37, 'z') + "║");
}

}  // namespace
