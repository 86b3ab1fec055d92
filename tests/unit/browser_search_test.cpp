// Tests of the find dialog and the search: order, options, ends, Esc.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/main_loop.h"
#include "browser/search.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"
#include "support/stepping_clock.h"

namespace {

std::string numbered(int count, const std::string& word = "line") {
  std::string out;
  for (int i = 0; i < count; ++i) out += word + " " + std::to_string(i) + "\n";
  return out;
}

// A.C, B.C (missing), a description line, C.C: "aa" and "int" material.
const std::string collection = build_index({
    {"Code",
     {{"First", {"* A.C    first", "   B.C  described, a missing name", "* B.C    missing"}},
      {"Second", {"* C.C    third", "* D.C    fourth"}}}},
});

struct Pos {
  int32_t file, line, col;
  bool operator==(const Pos&) const = default;
};
void PrintTo(const Pos& p, std::ostream* os) {
  *os << "(" << p.file << ", " << p.line << ", " << p.col << ")";
}
Pos at() { return {search_file, search_line, search_col}; }

class SearchTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("A.C", "zero\naaaa\nxx aa\n");
    write_file("C.C", "int x = print(y) + int_t(z);\nfoo Foo FOO\n");
    write_file("D.C", numbered(100));
    open(collection);
  }
  // The find command with a text and the two answers.
  void find(const char* text, char case_answer = '\r', char word_answer = '\r') {
    type("f");
    host->push_key(KEY_ESC, KEY_HOLD);  // empties the field
    type(text);
    press({KEY_ENTER, uint8_t(case_answer), uint8_t(word_answer)});
  }
};

// Overlapping matches: each N goes on one character after the last match.
TEST_F(SearchTest, OverlappingMatchesInOrder) {
  find("aa");
  ASSERT_TRUE(match_found);
  EXPECT_EQ(at(), (Pos{0, 1, 0}));
  const Pos next[] = {{0, 1, 1}, {0, 1, 2}, {0, 2, 3}};
  for (const Pos& p : next) {
    press({'n'});
    EXPECT_EQ(at(), p);
  }
  // The end of the collection: no match, and the next N starts over.
  press({'N'});
  EXPECT_FALSE(match_found);
  EXPECT_EQ(at(), (Pos{-1, 0, 0}));
  press({'n'});
  EXPECT_EQ(at(), (Pos{0, 1, 0}));
}

TEST_F(SearchTest, WholeWordsAndCaseFolding) {
  find("int", '\r', 'y');
  EXPECT_TRUE(whole_word);
  EXPECT_EQ(at(), (Pos{3, 0, 0}));
  press({'n'});
  EXPECT_FALSE(match_found);

  find("FOO", 'n', 'n');
  EXPECT_FALSE(case_sensitive);
  EXPECT_EQ(at(), (Pos{3, 1, 0}));
  press({'n'});
  EXPECT_EQ(at(), (Pos{3, 1, 4}));
  press({'n'});
  EXPECT_EQ(at(), (Pos{3, 1, 8}));
  // The dialog offers the last answers as defaults.
  find("FOO");
  EXPECT_FALSE(case_sensitive);
  EXPECT_FALSE(whole_word);
}

// F in the viewer starts at the first character of its top line.
TEST_F(SearchTest, FromTheViewerStartsAtItsTopLine) {
  press({KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER});  // D.C
  ASSERT_EQ(viewer_file, 4);
  press({KEY_PGDN, KEY_PGDN});
  ASSERT_EQ(window_table[WIN_VIEWER].first_visible, 44);
  find("line 4");
  EXPECT_EQ(at(), (Pos{4, 44, 0}));
  // Centred: 44 - 22 / 2.
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 33);
  press({'n'});
  EXPECT_EQ(at(), (Pos{4, 45, 0}));
}

struct CentreCase {
  int line;
  int16_t first_visible;
};

TEST_F(SearchTest, MatchLineCentred) {
  const CentreCase cases[] = {{30, 19}, {5, 0}, {99, 88}};
  for (const CentreCase& c : cases) {
    find(("line " + std::to_string(c.line)).c_str(), '\r', 'y');
    EXPECT_EQ(at(), (Pos{4, int16_t(c.line), 0}));
    EXPECT_EQ(current_window, WIN_VIEWER);
    EXPECT_EQ(window_table[WIN_VIEWER].first_visible, c.first_visible);
    if (c.line == 99) {  // rows below the last line stay empty
      EXPECT_EQ(row_dump(13),
                " 13 |║ line 99" + std::string(70, ' ') + "║|\n     1-2:17 3-9:1F 10-80:17\n");
      EXPECT_EQ(row_dump(14), " 14 |║" + std::string(78, ' ') + "║|\n     1-80:17\n");
    }
    press({KEY_ESC});
  }
}

TEST_F(SearchTest, NoMatchFromTheViewerShowsWhatItShowed) {
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_DOWN});  // A.C, one line down
  const std::string before = host->dump();
  find("nowhere");
  EXPECT_FALSE(match_found);
  EXPECT_EQ(viewer_file, 0);
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(host->dump(), before);
}

TEST_F(SearchTest, NoMatchFromFilesLeavesTheListsAsTheyWere) {
  press({KEY_ENTER, KEY_ENTER});
  const std::string before = host->dump();
  find("nowhere");
  EXPECT_EQ(current_window, WIN_FILES);
  EXPECT_EQ(host->dump(), before);
  EXPECT_EQ(viewer_file, 4);  // the last file the search read
}

TEST_F(SearchTest, EmptyFieldAsksNothingAndNBeforeAnyTextDoesNothing) {
  press({'n'});
  EXPECT_EQ(search_file, -1);
  EXPECT_EQ(viewer_file, -1);
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});  // viewer on A.C
  type("f");
  host->push_key(KEY_ESC, KEY_HOLD);
  press({KEY_ENTER});
  EXPECT_EQ(find_len, 0);
  EXPECT_EQ(search_file, 0);  // the starting position is set all the same
  EXPECT_EQ(search_col, -1);
  EXPECT_FALSE(match_found);
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(host->attr_at(2, 25), 0x7E);  // the status bar is back
}

// The marker line of a missing file is searched like any line when the
// search starts in the viewer that shows it.
TEST_F(SearchTest, MarkerLineOfTheFileShown) {
  press({KEY_ENTER, KEY_ENTER, KEY_END, KEY_ENTER});
  ASSERT_EQ(viewer_file, 2);
  ASSERT_STREQ(window_table[WIN_VIEWER].lines[0], "*** File not found ***");
  find("found");
  EXPECT_EQ(at(), (Pos{2, 0, 13}));
}

// The highlight follows the text when the viewer scrolls sideways and
// colours only the cells of the match inside the window.
// Files whose lines fill several storage chunks are searched whole, and the
// truncated marker after the 4095th line is searched like a line of the file.
TEST_F(SearchTest, LongFilesAreSearchedToTheirEnd) {
  std::string wide;
  for (int i = 0; i < 400; ++i) {
    std::string line(199, 'w');
    if (i == 0 || i == 200 || i == 399) line.replace(50, 8, "mark" + std::to_string(1000 + i));
    wide += line + "\n";
  }
  write_file("D.C", wide + numbered(4000));
  const struct {
    const char* text;
    Pos pos;
  } cases[] = {
      {"mark1000", {4, 0, 50}},
      {"mark1200", {4, 200, 50}},
      {"mark1399", {4, 399, 50}},
      {"File truncated", {4, 4095, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The search polls once per line and drops what it reads: Alt-X is
    // held back until well after its 4096 lines.
    for (uint16_t k : {KEY_F1, uint16_t('f'), KEY_ESC}) host->push_key(k, KEY_HOLD);
    type(c.text);
    for (uint16_t k : {KEY_ENTER, KEY_ENTER, KEY_ENTER}) host->push_key(k, KEY_HOLD);
    host->push_key(KEY_ALT_X, 10 * KEY_HOLD);
    main_loop();
    EXPECT_TRUE(match_found);
    EXPECT_EQ(at(), c.pos);
  }
}

// P leaves the span of the match it found, which the highlight covers.
TEST_F(SearchTest, HighlightAfterPrevious) {
  write_file("A.C", "HELLO HELLO\n");
  find("HELLO");
  press({'n'});
  ASSERT_EQ(at(), (Pos{0, 0, 6}));
  press({'p'});
  ASSERT_EQ(at(), (Pos{0, 0, 0}));
  EXPECT_EQ(match_len, 5);
  std::string cols;
  for (int c = 1; c <= 80; ++c)
    if (host->attr_at(c, 2) == 0x1F) cols += std::to_string(c) + " ";
  EXPECT_EQ(cols, "3 4 5 6 7 ");
}

TEST_F(SearchTest, HighlightWhileScrollingSideways) {
  write_file("A.C", std::string(100, '.') + "HELLO there\n");
  find("HELLO");
  ASSERT_EQ(at(), (Pos{0, 0, 100}));
  const int row = 2;  // line 0 at the top of the viewer
  auto marked = [&] {
    std::string cols;
    for (int c = 1; c <= 80; ++c)
      if (host->attr_at(c, row) == 0x1F) cols += std::to_string(c) + " ";
    return cols;
  };
  EXPECT_EQ(marked(), "");  // index 100 is past the window
  const struct {
    int rights;
    int16_t hoffset;
    const char* cols;
  } steps[] = {{3, 24, "79 "}, {1, 32, "71 72 73 74 75 "}, {9, 104, "3 "}, {1, 112, ""}};
  for (const auto& s : steps) {
    for (int i = 0; i < s.rights; ++i) press({KEY_RIGHT});
    EXPECT_EQ(window_table[WIN_VIEWER].hoffset, s.hoffset);
    EXPECT_EQ(marked(), s.cols) << "hoffset " << s.hoffset;
  }
  // Another file in the viewer: the match is not shown there.
  press({KEY_F3, KEY_END, KEY_ENTER});
  ASSERT_EQ(viewer_file, 2);
  EXPECT_EQ(marked(), "");
  press({KEY_ESC, KEY_HOME, KEY_ENTER});
  ASSERT_EQ(viewer_file, 0);
  press({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
  EXPECT_EQ(marked(), "71 72 73 74 75 ");
}

TEST_F(SearchTest, FromGroupsEscReturnsThere) {
  press({KEY_ENTER});
  find("aaaa");
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(viewer_return, WIN_GROUPS);
  press({KEY_ESC});
  EXPECT_EQ(current_window, WIN_GROUPS);
}

// F4 in the viewer, then a match found from Notes: Esc alternates between
// the viewer and Notes until F1 to F3 leave.
TEST_F(SearchTest, EscAlternatesBetweenViewerAndNotes) {
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_F4});
  find("aa");
  ASSERT_EQ(current_window, WIN_VIEWER);
  const int16_t alternation[] = {WIN_NOTES, WIN_VIEWER, WIN_NOTES, WIN_VIEWER};
  for (int16_t w : alternation) {
    press({KEY_ESC});
    EXPECT_EQ(current_window, w);
  }
  press({KEY_F2, KEY_ESC});
  EXPECT_EQ(current_window, WIN_SECTIONS);
}

// Esc in the middle of a long search: the position stays, N resumes at the
// first character of the line after the last one examined, and a key other
// than Esc is dropped. No time is given away while the search runs.
TEST_F(SearchTest, EscAbortsALongSearch) {
  std::vector<std::string> files;
  for (int i = 0; i < 50; ++i) {
    char name[16];
    snprintf(name, sizeof name, "G%02d.C", i);
    files.push_back(std::string("* ") + name + "  generated");
    std::string text = numbered(200, "row");
    if (i == 5) text.insert(text.find("row 1\n"), "zq");  // line 1 begins with the text
    write_file(name, text);
  }
  open(build_index({{"Big", {{"Generated", files}}}}), 80, 25);
  SteppingClock clock;
  strcpy(find_text, "zq");
  find_len = 2;
  std::string status_during;
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch == 0x1B) status_during = row_dump(25);
  };
  const long releases_before = host->releases;
  // Files without the text are passed whole, each followed by a poll.
  host->push_key('n');
  host->push_key(KEY_F4, 2);  // seen after file 2: dropped
  host->push_key(KEY_ESC);    // seen after file 3
  host->push_key(KEY_ALT_X);
  main_loop();
  EXPECT_LT(host->releases - releases_before, 5);
  EXPECT_FALSE(match_found);
  EXPECT_EQ(current_window, WIN_SECTIONS);
  EXPECT_EQ(search_file, 3);
  EXPECT_EQ(search_line, 200);  // after its last line
  EXPECT_EQ(viewer_file, 3);
  EXPECT_EQ(window_table[WIN_VIEWER].count, 200);
  EXPECT_EQ(scr_mt_kind, MT_DOS);
  std::string row(80, ' ');
  row.replace(1, 12, "Searching...")
      .replace(14, 5, "G03.C")
      .replace(52, 27, "(press ESC to abort search)");
  EXPECT_EQ(status_during, " 25 |" + row + "|\n     1-1:70 2-13:F0 14-80:70\n");
  press({'n'});
  EXPECT_TRUE(match_found);
  EXPECT_EQ(at(), (Pos{5, 1, 0}));

  // In a file that may hold the text the lines are scanned one by one: Esc
  // after line 0 of file 5 stops before the match in line 1.
  search_file = -1;
  host->push_key('n');
  host->push_key(KEY_ESC, 5);  // after files 0 to 4 and line 0 of file 5
  host->push_key(KEY_ALT_X);
  main_loop();
  EXPECT_FALSE(match_found);
  EXPECT_EQ(at(), (Pos{5, 1, -1}));
  press({'n'});
  EXPECT_EQ(at(), (Pos{5, 1, 0}));
}

// On a narrow screen the search texts are cut at the last column.
TEST_F(SearchTest, NarrowScreenCutsTheSearchTexts) {
  open(collection, 60, 25);
  std::string find_row, search_row;
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch == 'a' && find_row.empty()) find_row = host->row_text(25);
    if (k.ch == 0x1B) search_row = host->row_text(25);
  };
  find_len = 0;
  type("f");
  host->push_key('a');
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(find_row, " Find: " + std::string(53, ' '));
  host->push_key('n');
  host->push_key(KEY_ESC);
  host->push_key(KEY_ALT_X);
  main_loop();
  // The first line examined is the one after the match, in the file shown:
  // no file name is written.
  EXPECT_EQ(search_row, " Searching..." + std::string(39, ' ') + "(press E");
}

}  // namespace
