// A resize while the find field, a question, a search, the go-to-line or the
// name find field has the keyboard:
// the screen laid out for the new size at once, the dialog or search on the
// new status row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/search.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"
#include "support/stepping_clock.h"

namespace {

class ResizeDialogTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("A.C", "zero\nthe needle\n");
    open(build_index({{"Code", {{"First", {"* A.C    first"}}}}}));
    // The screen as it stands when the program takes each key.
    host->on_take = [this](pc::BiosKey) { seen.push_back(host->dump()); };
  }
  void key(uint16_t k) { host->push_key(k, KEY_HOLD); }
  void text(const char* t) {
    for (; *t; ++t) key(uint8_t(*t));
  }
  void run() {
    host->push_key(KEY_ALT_X, KEY_HOLD);
    main_loop();
    EXPECT_EQ(host->keys_left(), 0u);
  }

  std::vector<std::string> seen;
};

// One row of a dump, its text and attribute lines.
std::string dump_row(const std::string& dump, int row) {
  char head[8];
  snprintf(head, sizeof head, "%3d |", row);
  const size_t at = dump.find(head);
  if (at == std::string::npos) return "";
  const size_t end = dump.find('\n', dump.find('\n', at) + 1);
  return dump.substr(at, end - at);
}

// Whether row 1 of a dump is the top of a double frame cols cells wide
// with title in it: the list windows laid out for that width.
bool top_frame_is(const std::string& dump, int cols, const char* title) {
  std::string row = dump_row(dump, 1);
  row = row.substr(5, row.find('\n') - 6);
  int glyphs = 0;
  for (unsigned char c : row) glyphs += (c & 0xC0) != 0x80;
  return glyphs == cols && row.rfind("\u2554", 0) == 0 && row.size() >= 3 &&
         row.compare(row.size() - 3, 3, "\u2557") == 0 &&
         row.find(std::string(" ") + title + " ") != std::string::npos;
}

TEST_F(ResizeDialogTest, TheFindFieldMovesToTheNewStatusRow) {
  key('f');
  text("nee");
  host->push_resize(100, 30);
  text("dle");
  host->push_resize(1, 1);
  key(KEY_END);
  host->push_resize(80, 25);
  key(KEY_ENTER);
  key(KEY_ENTER);
  key(KEY_ENTER);
  run();
  // 'd' is taken with the screen laid out at 100x30: Sections' top frame
  // across it, the field on row 30 and nowhere else.
  const std::string& at100 = seen.at(5);
  EXPECT_TRUE(top_frame_is(at100, 100, "Sections")) << at100;
  EXPECT_EQ(dump_row(at100, 30), " 30 | Find: nee" + std::string(90, ' ') + "|\n     1-100:70");
  EXPECT_EQ(at100.find("Find:"), at100.find(" 30 |") + 6);
  // Typing went on into the same text, through a 1x1 screen and back.
  EXPECT_TRUE(match_found);
  EXPECT_STREQ(find_text, "needle");
  EXPECT_EQ(screen_cols, 80);
  EXPECT_EQ(screen_rows, 25);
  EXPECT_EQ(host->row_text(25).substr(0, 9), " Brevadok");
  EXPECT_TRUE(windows_consistent());
}

TEST_F(ResizeDialogTest, EachQuestionMovesToTheNewStatusRow) {
  key('f');
  text("needle");
  key(KEY_ENTER);
  host->push_resize(100, 30);
  key('n');  // case sensitive: no
  host->push_resize(60, 20);
  key(KEY_ENTER);  // whole word: the default, no
  run();
  const std::string& first = seen.at(9);
  EXPECT_EQ(dump_row(first, 30),
            " 30 | Case sensitive search ? (Y/n)" + std::string(70, ' ') + "|\n     1-100:70");
  EXPECT_EQ(first.find("Case sensitive"), first.find(" 30 |") + 6);
  const std::string& second = seen.at(11);
  EXPECT_EQ(dump_row(second, 20),
            " 20 | Whole word search ? (y/N)" + std::string(34, ' ') + "|\n     1-60:70");
  EXPECT_TRUE(top_frame_is(second, 60, "Sections")) << second;
  EXPECT_EQ(case_sensitive, 0);
  EXPECT_EQ(whole_word, 0);
  EXPECT_TRUE(match_found);
  EXPECT_EQ(host->row_text(20).substr(0, 9), " Brevadok");
}

// The name find's field and the go-to-line field go to the new last row.
TEST_F(ResizeDialogTest, TheNameAndLinePromptsMoveToTheNewStatusRow) {
  key(KEY_F3);
  key(0x0013);  // Ctrl-S
  key('a');
  host->push_resize(100, 30);
  key(KEY_ENTER);
  key(KEY_ENTER);
  key(':');
  key('2');
  host->push_resize(60, 20);
  key(KEY_ENTER);
  run();
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(dump_row(seen[4], 30), " 30 | Name: a" + std::string(92, ' ') + "|\n     1-100:70");
  EXPECT_EQ(dump_row(seen[9], 20), " 20 | Line: 2" + std::string(52, ' ') + "|\n     1-60:70");
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(host->row_text(20).substr(0, 9), " Brevadok");
  EXPECT_TRUE(windows_consistent());
}

// Esc, or an empty field, after the screen got smaller: the place the find
// began, each view fitted to the new height (its bar in view).
TEST_F(ResizeDialogTest, TheNameFindGoesBackToAPlaceThatFits) {
  open(build_index({{"One", {{"G", {"* A.C"}}}},
                    {"Two", {{"G", {"* A.C"}}}},
                    {"Three", {{"G", {"* A.C"}}}}}),
       80, 25);
  for (uint16_t back : {uint16_t(KEY_ESC), uint16_t(KEY_BACKSPACE)}) {
    host->push_resize(80, 25);
    key(KEY_F1);
    key(KEY_END);  // Three: its row is the third of five
    key(0x0013);   // Ctrl-S
    key('o');      // One
    host->push_resize(80, 10);
    key(back);
    if (back == KEY_BACKSPACE) key(KEY_ENTER);
    run();
    EXPECT_EQ(window_table[WIN_SECTIONS].cursor, 2);
    EXPECT_TRUE(windows_consistent());
  }
}

TEST_F(ResizeDialogTest, ARunningSearchGoesOnAtTheNewStatusRow) {
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) {
    char name[16];
    snprintf(name, sizeof name, "G%02d.C", i);
    files.push_back(std::string("* ") + name + "  generated");
    std::string text;
    for (int l = 0; l < 200; ++l) text += "row " + std::to_string(l) + "\n";
    write_file(name, text);
  }
  open(build_index({{"Big", {{"Generated", files}}}}), 80, 25);
  SteppingClock clock;  // a poll after each file passed over
  host->on_take = [this](pc::BiosKey k) {
    if (k.ch == 0x1B) seen.push_back(host->dump());
  };
  strcpy(find_text, "absent");
  find_len = 6;
  host->push_key('n');
  host->push_resize(100, 30, 2);  // taken after file 2
  host->push_key(KEY_ESC);        // after file 3
  host->push_key(KEY_ALT_X);
  main_loop();
  ASSERT_EQ(seen.size(), 1u);
  const std::string& during = seen[0];
  std::string row(100, ' ');
  row.replace(1, 12, "Searching...")
      .replace(14, 12, "G03.C       ")
      .replace(52, 27, "(press ESC to abort search)");
  EXPECT_EQ(dump_row(during, 30), " 30 |" + row + "|\n     1-1:70 2-13:F0 14-100:70");
  EXPECT_TRUE(top_frame_is(during, 100, "Sections")) << during;
  EXPECT_EQ(during.find("Searching"), during.find(" 30 |") + 6);
  EXPECT_EQ(search_file, 3);
  EXPECT_EQ(host->row_text(30).substr(0, 9), " Brevadok");
  EXPECT_TRUE(windows_consistent());
}

}  // namespace
