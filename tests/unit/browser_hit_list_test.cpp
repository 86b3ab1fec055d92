// Tests of the hit list (&): its rows and frame, Enter and Esc, the walk of
// N and P, a long list, a search stopped with Esc while the list fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/hit_list.h"
#include "browser/main_loop.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"
#include "support/stepping_clock.h"

namespace {

// A.C, a missing B.C, C.C and D.C, in two groups.
const std::string collection = build_index({
    {"Code",
     {{"First", {"* A.C    first", "   described", "* B.C    missing"}},
      {"Second", {"* C.C    third", "* D.C    fourth"}}}},
});

// The text of a screen row between the dump's bars.
std::string text_of(const std::string& dump) {
  const size_t a = dump.find('|'), b = dump.find("|\n", a + 1);
  return a == std::string::npos || b == std::string::npos ? dump : dump.substr(a + 1, b - a - 1);
}

class HitListTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("A.C", "zero\naaaa\nxx aa\n");
    write_file("C.C", "int x;\nno\nAA aa\n");
    write_file("D.C", "nothing\n");
  }
  // & with a text and the two answers; then the keys, then Alt-X.
  void hits(const char* text, std::initializer_list<uint16_t> then = {}, char case_answer = '\r',
            char word_answer = '\r') {
    type("&");
    host->push_key(KEY_ESC, KEY_HOLD);  // empties the field
    type(text);
    host->push_key(KEY_ENTER, KEY_HOLD);
    host->push_key(uint8_t(case_answer), KEY_HOLD);
    host->push_key(uint8_t(word_answer), KEY_HOLD);
    press(then);
  }
  std::string text(int row) const { return text_of(row_dump(row)); }
  bool starts(int row, const std::string& prefix) const { return text(row).rfind(prefix, 0) == 0; }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const HitRow& r : hit_list.rows.rows) {
      (void)r;
      out.push_back(hit_row_text(hit_list.rows, out.size()));
    }
    return out;
  }
};

TEST_F(HitListTest, EveryHitInGrepFormWithTheCountAndOptions) {
  open(collection, 80, 25);
  hits("aa");
  EXPECT_EQ(rows(), (std::vector<std::string>{"A.C:2:aaaa", "A.C:3:xx aa", "C.C:3:AA aa"}));
  // The list stays on the screen after Alt-X, as it was drawn last.
  EXPECT_NE(text(1).find(" Hits: aa "), std::string::npos) << text(1);
  EXPECT_TRUE(starts(2, "║ A.C:2:aaaa  ")) << text(2);
  EXPECT_TRUE(starts(3, "║ A.C:3:xx aa ")) << text(3);
  EXPECT_TRUE(starts(4, "║ C.C:3:AA aa ")) << text(4);
  EXPECT_EQ(text(5), "║" + std::string(78, ' ') + "║");
  EXPECT_NE(text(24).find(" 3 hits in 2 files; case sensitive "), std::string::npos) << text(24);
  // The bar on the first row: black on light grey, the others in the text colour.
  EXPECT_NE(row_dump(2).find("2-79:70"), std::string::npos) << row_dump(2);
  EXPECT_NE(row_dump(3).find("1-80:17"), std::string::npos) << row_dump(3);
}

TEST_F(HitListTest, TheOptionsOfTheDialogHoldAndShow) {
  open(collection, 80, 25);
  hits("aa", {}, 'n', 'y');
  EXPECT_EQ(rows(), (std::vector<std::string>{"A.C:3:xx aa", "C.C:3:AA aa"}));
  EXPECT_NE(text(24).find(" 2 hits in 2 files; any case, whole words "), std::string::npos)
      << text(24);
}

TEST_F(HitListTest, NarrowAndWideScreens) {
  struct Case {
    int cols, rows;
  };
  for (const Case c : {Case{40, 25}, Case{132, 50}}) {
    SCOPED_TRACE(c.cols);
    TearDown();
    SetUp();
    write_file("A.C", std::string(200, 'x') + " aa the end\naa\n");
    open(collection, c.cols, c.rows);
    hits("aa");
    ASSERT_EQ(hit_list.rows.rows.size(), 3u);
    const std::string first = text(2);
    // The row is cut at the frame, which stays whole.
    EXPECT_TRUE(starts(2, "║ A.C:1:xxxx")) << first;
    EXPECT_EQ(first.substr(first.size() - 4), "x║") << first;
    EXPECT_TRUE(starts(3, "║ A.C:2:a")) << text(3);
    const std::string bottom = text(c.rows - 1);
    EXPECT_TRUE(starts(c.rows - 1, "╚═ 3 hits in 2 files")) << bottom;
    EXPECT_EQ(bottom.substr(bottom.size() - 6), "═╝") << bottom;
    // The rows below the list are empty, the status bar below the frame.
    EXPECT_EQ(text(c.rows - 2), "║" + std::string(size_t(c.cols - 2), ' ') + "║");
    EXPECT_NE(text(c.rows).find("Brevadok"), std::string::npos);
  }
}

TEST_F(HitListTest, EnterOpensTheHitEscBackToTheListThenToWhereItBegan) {
  open(collection, 80, 25);
  // From Files: the list, Down twice, Enter.
  press({KEY_ENTER, KEY_ENTER});
  ASSERT_EQ(current_window, WIN_FILES);
  hits("aa", {KEY_DOWN, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(viewer_file, 3);  // C.C
  EXPECT_TRUE(match_found);
  EXPECT_EQ(search_line, 2);
  EXPECT_EQ(search_col, 3);  // case counts: the second "aa" of "AA aa"
  EXPECT_EQ(match_len, 2);
  // The viewer marks it: "aa" at columns 6 and 7 of the match's row.
  const int row = 2 + search_line - window_table[WIN_VIEWER].first_visible;
  EXPECT_NE(row_dump(row).find("6-7:1F"), std::string::npos) << row_dump(row);
  // Esc: the list again, its bar where it was.
  press({KEY_ESC});
  EXPECT_NE(text(1).find(" Hits: aa "), std::string::npos) << text(1);
  EXPECT_NE(row_dump(4).find("2-79:70"), std::string::npos) << row_dump(4);
  EXPECT_EQ(hit_list.cursor, 2);
  // Esc again: Files, where & was pressed (the list above quit in its own
  // loop, which the first Esc opens again).
  press({KEY_ESC, KEY_ESC});
  EXPECT_EQ(current_window, WIN_FILES);
}

TEST_F(HitListTest, FromTheViewerEscGoesBackToItsFileAndPlace) {
  write_file("D.C", std::string(200, '\n'));
  open(collection, 80, 25);
  press({KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_PGDN});  // D.C, a page down
  ASSERT_EQ(current_window, WIN_VIEWER);
  const int32_t place = window_table[WIN_VIEWER].first_visible;
  hits("aa", {KEY_ENTER, KEY_ESC, KEY_ESC});
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(viewer_file, 4);
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, place);
  // Its own Esc goes where it went before.
  press({KEY_ESC});
  EXPECT_EQ(current_window, WIN_FILES);
}

TEST_F(HitListTest, NAndPWalkTheListUntilFStartsAgain) {
  open(collection, 80, 25);
  hits("aa", {KEY_ENTER});
  ASSERT_EQ(current_window, WIN_VIEWER);
  struct Step {
    uint16_t key;
    int16_t file;
    int32_t line, col;
  };
  // The list's hits, one a line (F and N would stop at "aaaa" three times).
  const Step steps[] = {{'n', 0, 2, 3}, {'N', 3, 2, 3}, {'n', 3, 2, 3},
                        {'p', 0, 2, 3}, {'P', 0, 1, 0}, {'p', 0, 1, 0}};
  for (const Step& s : steps) {
    press({s.key});
    EXPECT_EQ(viewer_file, s.file);
    EXPECT_EQ(search_line, s.line);
    EXPECT_EQ(search_col, s.col);
  }
  press({'n'});
  EXPECT_EQ(hit_list.cursor, 1);  // the list follows the walk
  // F: a new search, and N its next match again.
  type("f");
  host->push_key(KEY_ESC, KEY_HOLD);
  type("aa");
  press({KEY_ENTER, '\r', '\r', 'n'});
  EXPECT_EQ(viewer_file, 0);
  EXPECT_EQ(search_line, 1);
  EXPECT_EQ(search_col, 1);
}

TEST_F(HitListTest, EndOfTheWalkSaysSoWithMessages) {
  open(collection, 80, 25);
  view_options.messages = 1;
  std::string status;
  host->on_take = [&](pc::BiosKey k) {
    if (k.scan == 0x2D && k.ch == 0) status = text(25);  // Alt-X
  };
  hits("aa", {KEY_END, KEY_ENTER, 'n'});
  EXPECT_EQ(search_line, 2);
  EXPECT_EQ(viewer_file, 3);
  EXPECT_NE(status.find("No more matches"), std::string::npos) << status;
}

// The file's line, not the stored piece: a line of 600 characters is
// stored in three pieces.
TEST_F(HitListTest, ALongLineCountsAsOneLineOfTheFile) {
  write_file("A.C",
             "first\n" + std::string(400, 'x') + "aa" + std::string(200, 'y') + "\nlast aa\n");
  open(collection, 80, 25);
  hits("aa", {KEY_ENTER});
  ASSERT_GE(hit_list.rows.rows.size(), 2u);
  EXPECT_EQ(hit_row_text(hit_list.rows, 0).substr(0, 8), "A.C:2:xx");
  EXPECT_EQ(hit_row_text(hit_list.rows, 1), "A.C:3:last aa");
  EXPECT_EQ(search_line, 2);  // the second piece of the file's second line
  EXPECT_EQ(search_col, 400 - 255);
}

TEST_F(HitListTest, TenThousandHitsScrollToTheEnd) {
  std::string many;
  for (int i = 1; i <= 2500; ++i) many += "hit " + std::to_string(i) + "\n";
  for (const char* name : {"A.C", "C.C", "D.C"}) write_file(name, many);
  write_file("B.C", many);
  write_file("E.C", many);
  const std::string index = build_index(
      {{"Code", {{"All", {"* A.C  a", "* B.C  b", "* C.C  c", "* D.C  d", "* E.C  e"}}}}});
  open(index, 80, 25);
  std::vector<std::string> shown;
  host->on_take = [&](pc::BiosKey k) {
    if (k.scan == 0x49 && shown.empty())  // PgUp: the screen after End
      for (int r : {2, 23, 24}) shown.push_back(text(r));
  };
  hits("hit", {KEY_END, KEY_PGUP, KEY_UP, KEY_ENTER});
  ASSERT_EQ(hit_list.rows.rows.size(), 12500u);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].rfind("║ E.C:2479:hit 2479 ", 0), 0u) << shown[0];
  EXPECT_EQ(shown[1].rfind("║ E.C:2500:hit 2500 ", 0), 0u) << shown[1];
  EXPECT_NE(shown[2].find(" 12500 hits in 5 files"), std::string::npos) << shown[2];
  EXPECT_EQ(hit_list.cursor, 12499 - 22 - 1);
  EXPECT_EQ(viewer_file, 4);
  EXPECT_EQ(search_line, 2476);
}

// Esc while the search runs: the rows found so far, shown before it stopped.
TEST_F(HitListTest, EscStopsTheSearchWhileTheListFills) {
  SteppingClock clock;
  std::vector<std::string> files;
  for (int i = 0; i < 80; ++i) {
    const std::string name = "F" + std::to_string(i) + ".C";
    write_file(name, "a hit here\n");
    files.push_back("* " + name + "  file");
  }
  open(build_index({{"Code", {{"All", files}}}}), 80, 25);
  type("&");
  host->push_key(KEY_ESC, KEY_HOLD);
  type("hit");
  host->push_key(KEY_ENTER, KEY_HOLD);
  host->push_key('\r', KEY_HOLD);
  host->push_key('\r', KEY_HOLD);
  host->push_key(KEY_ESC, 20);  // taken after 20 polls of the search
  std::string shown;
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch == 0x1B && shown.empty() && !hit_list.rows.rows.empty()) shown = host->dump();
  };
  press({});
  const size_t found = hit_list.rows.rows.size();
  EXPECT_GT(found, 0u);
  EXPECT_LT(found, 80u);
  EXPECT_NE(shown.find("Searching..."), std::string::npos);
  EXPECT_NE(shown.find("F0.C:1:a hit here"), std::string::npos) << shown;
  EXPECT_NE(text(24).find("(stopped)"), std::string::npos) << text(24);
  EXPECT_EQ(current_window, WIN_SECTIONS);
}

// --follow: the bars go to the hit's section, group and file, and Esc from
// the viewer lands in Files on it; off, nothing moves and Esc goes back.
TEST_F(HitListTest, FollowMovesTheBarsToTheHit) {
  const std::string outline = build_index({
      {"One", {{"Alpha", {"* A.C  a"}}}},
      {"Two",
       {{"Beta", {"* C.C  c", "   about C.C"}},
        {"Gamma", {"* D.C  d", "   more", "* E.C  e", "   of E"}}}},
  });
  write_file("E.C", "the needle\n");
  for (const bool follow : {false, true}) {
    SCOPED_TRACE(follow);
    TearDown();
    SetUp();
    write_file("E.C", "the needle\n");
    open(outline, 80, 25);
    view_options.follow = follow;
    type("f");
    host->push_key(KEY_ESC, KEY_HOLD);
    type("needle");
    press({KEY_ENTER, '\r', '\r'});
    ASSERT_EQ(current_window, WIN_VIEWER);
    ASSERT_EQ(viewer_file, 5);  // E.C
    press({KEY_ESC});
    if (follow) {
      EXPECT_EQ(current_window, WIN_FILES);
      EXPECT_EQ(window_table[WIN_SECTIONS].cursor, 1);
      EXPECT_EQ(window_table[WIN_GROUPS].cursor, 2);
      EXPECT_EQ(window_table[WIN_FILES].cursor, 5);
      // The bar of Files on E.C and its description, the marks above.
      EXPECT_NE(row_dump(18).find("* E.C"), std::string::npos) << rows_dump(1, 25);
      EXPECT_NE(row_dump(18).find("2-79:70"), std::string::npos) << row_dump(18);
      EXPECT_TRUE(windows_consistent());
    } else {
      EXPECT_EQ(current_window, WIN_SECTIONS);
      EXPECT_EQ(window_table[WIN_SECTIONS].cursor, 0);
      EXPECT_EQ(window_table[WIN_FILES].cursor, 0);
    }
  }
  // From the hit list the viewer's Esc goes back to the list, with the bars moved.
  TearDown();
  SetUp();
  write_file("E.C", "the needle\n");
  open(outline, 80, 25);
  view_options.follow = 1;
  hits("needle", {KEY_ENTER});
  EXPECT_EQ(window_table[WIN_FILES].cursor, 5);
  EXPECT_EQ(viewer_return, WIN_HIT_LIST);
}

// --scope: the question after the two of F, its answer held for the next
// dialog, and the places each answer gives from the lists and the viewer.
TEST_F(HitListTest, ScopeAsksWhereAndNarrowsTheSearch) {
  open(collection, 80, 25);
  view_options.scope = 1;
  // Groups on "Second" (C.C, D.C): the list of the group only.
  press({KEY_ENTER, KEY_DOWN});
  ASSERT_EQ(current_window, WIN_GROUPS);
  std::string question;
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch == 'g' && question.empty()) question = text(25);
  };
  type("&");
  host->push_key(KEY_ESC, KEY_HOLD);
  type("aa");
  press({KEY_ENTER, '\r', '\r', 'g'});
  EXPECT_EQ(question.rfind(" Search in: All / Section / Group / File ? (A/s/g/f)", 0), 0u)
      << question;
  EXPECT_EQ(rows(), (std::vector<std::string>{"C.C:3:AA aa"}));
  EXPECT_NE(text(24).find("1 hit in 1 file; case sensitive; in group 2 "), std::string::npos)
      << text(24);
  EXPECT_EQ(search_scope, SCOPE_GROUP);
  // F from the viewer on A.C, the file alone: its four matches, then none
  // more (the answer offered is the last one, g; f is typed).
  press({KEY_UP, KEY_ENTER, KEY_ENTER});
  ASSERT_EQ(current_window, WIN_VIEWER);
  ASSERT_EQ(viewer_file, 0);
  type("f");
  host->push_key(KEY_ESC, KEY_HOLD);
  type("aa");
  press({KEY_ENTER, '\r', '\r', 'f', 'n', 'n', 'n', 'n'});
  EXPECT_EQ(search_scope, SCOPE_FILE);
  EXPECT_FALSE(match_found);
  EXPECT_EQ(viewer_file, 0);
  press({'n'});  // from the start of the scope again
  EXPECT_TRUE(match_found);
  EXPECT_EQ(search_file, 0);
  EXPECT_EQ(search_line, 1);
  // The question on a row of 40 columns: cut, its letters whole.
  TearDown();
  SetUp();
  open(collection, 40, 25);
  view_options.scope = 1;
  question.clear();
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch == 's' && question.empty()) question = text(25);
  };
  type("&");
  host->push_key(KEY_ESC, KEY_HOLD);
  type("aa");
  press({KEY_ENTER, '\r', '\r', 's'});
  // The cell after the letters is kept for the cursor.
  EXPECT_EQ(question, " Search in: All / Section / ? (A/s/g/f) ") << question;
  EXPECT_EQ(hit_list.rows.rows.size(), 3u);  // the one section holds them all
}

}  // namespace
