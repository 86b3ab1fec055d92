// Screen tests of code navigation in the browser: the word cursor, Ctrl-],
// the X menu and its six lists, the back stack, the table's build and
// --tag, on a collection of assembly (the table's own scanner: no ctags).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/code_list.h"
#include "browser/code_table.h"
#include "browser/jump_stack.h"
#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/view_options.h"
#include "browser/word_cursor.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

constexpr uint16_t KEY_TAB = 0x0009;
constexpr uint16_t KEY_SHIFT_TAB = 0x0F00;
constexpr uint16_t KEY_CTRL_BRACKET = 0x001D;

const char* const main_asm =
    "\tINCLUDE DEFS.INC\r\n"        // 1
    "CODE\tSEGMENT\r\n"             // 2
    "Start\tPROC NEAR\r\n"          // 3
    "\tcall Validate_Drive\r\n"     // 4
    "\tcall Show_Error\r\n"         // 5
    "\tret\r\n"                     // 6
    "Start\tENDP\r\n"               // 7
    "Validate_Drive PROC NEAR\r\n"  // 8
    "\tmov ax, Drive_Count\r\n"     // 9
    "\tcall Show_Error\r\n"         // 10
    "\tret\r\n"                     // 11
    "Validate_Drive ENDP\r\n"       // 12
    "CODE\tENDS\r\n"                // 13
    "Beep:\tret\r\n";               // 14

const char* const util_asm =
    "\tINCLUDE DEFS.INC\r\n"    // 1
    "Show_Error PROC NEAR\r\n"  // 2
    "\tmov dx, OFFSET Msg\r\n"  // 3
    "\tret\r\n"                 // 4
    "Show_Error ENDP\r\n"       // 5
    "Msg\tDB 'Bad drive$'\r\n"  // 6
    "Beep\tDB 7\r\n";           // 7

const char* const defs_inc = "Drive_Count EQU 26\r\n";

class CodeNavTest : public BrowserTest {
 protected:
  void open_collection(int cols = 80, int rows = 25) {
    write_file("MAIN.ASM", main_asm);
    write_file("UTIL.ASM", util_asm);
    write_file("DEFS.INC", defs_inc);
    open(build_index({{"Code",
                       {{"Drive",
                         {"* MAIN.ASM  the main program", "* UTIL.ASM  messages",
                          "* DEFS.INC  the constants"}}}}}),
         cols, rows);
  }

  // The viewer's word cursor as the text it covers, "" for none.
  static std::string cursor_word() {
    const WordPlace p = word_cursor_place();
    if (p.line < 0) return "";
    return std::string(window_table[WIN_VIEWER].lines[p.line] + p.start, size_t(p.end - p.start));
  }

  // The rows of the list window when the quit key is taken (which ends
  // the list's loop too): each row's text inside the frame, its blanks at
  // the end left out, up to the first empty row.
  std::vector<std::string> list_at_quit;
  std::string title_at_quit;
  std::string status_at_quit;
  std::string footer_at_quit;
  void watch_list() {
    host->on_take = [this](pc::BiosKey k) {
      if (k.scan != 0x2D) return;
      list_at_quit.clear();
      title_at_quit = host->row_text(1);
      status_at_quit = host->row_text(screen_rows);
      footer_at_quit = host->row_text(screen_rows - 1);
      for (int r = 2; r < host_rows() - 1; ++r) {
        std::string t = host->row_text(r);
        t = t.substr(std::string("║ ").size());
        t = t.substr(0, t.rfind("║"));
        t = t.substr(0, t.find_last_not_of(' ') + 1);
        if (t.empty()) break;
        list_at_quit.push_back(t);
      }
    };
  }
  int host_rows() const { return screen_rows; }

  // The attributes of the cells of a row, as the dump gives them.
  std::string attrs(int row) const {
    const std::string d = row_dump(row);
    return d.substr(d.find('\n') + 1);
  }
};

// Tab walks the names on screen in reading order (not the numbers),
// Shift-Tab back; past the last name on screen it comes round to the first.
TEST_F(CodeNavTest, TabAndShiftTabWalkTheNamesOnScreen) {
  open_collection();
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  ASSERT_EQ(current_window, WIN_VIEWER);
  const std::vector<std::string> want = {"INCLUDE", "DEFS", "INC", "CODE", "SEGMENT", "Start"};
  for (const std::string& w : want) {
    press({KEY_TAB});
    EXPECT_EQ(cursor_word(), w);
  }
  press({KEY_SHIFT_TAB, KEY_SHIFT_TAB});
  EXPECT_EQ(cursor_word(), "CODE");
  // The name is drawn in the viewer's bar colour: row 3 shows line 2.
  EXPECT_EQ(attrs(3), "     1-2:17 3-6:70 7-80:17\n");
  // Round the screen: the first name, then Shift-Tab to the last.
  press({KEY_HOME});
  word_cursor_clear();
  press({KEY_SHIFT_TAB});
  EXPECT_EQ(cursor_word(), "ret");
  EXPECT_EQ(word_cursor_place().line, 13);
  press({KEY_TAB});
  EXPECT_EQ(cursor_word(), "INCLUDE");
}

// With tabs expanded (and line numbers) the cursor covers the name's shown
// cells.
TEST_F(CodeNavTest, TheCursorStandsOnTheShownCells) {
  open_collection();
  view_options.tabs = 1;
  view_options.line_numbers = 1;
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_TAB});
  ASSERT_EQ(cursor_word(), "INCLUDE");
  // After the frame and its blank, the gutter (14 lines: two digits and a
  // blank) in columns 3 to 5, the tab's 8 columns, INCLUDE in 14 to 20.
  EXPECT_EQ(attrs(2), "     1-2:17 3-5:13 6-13:17 14-20:70 21-80:17\n");
}

// With wrap a long line's names on its later rows are taken in turn, and
// the cursor is drawn on the row that shows the name.
TEST_F(CodeNavTest, TheCursorOnAWrappedRow) {
  write_file("LONG.ASM", "\tcall " + std::string(70, 'A') + " Second_Name\r\n");
  open(build_index({{"Code", {{"Long", {"* LONG.ASM  a long line"}}}}}), 40, 25);
  view_options.wrap = 1;
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_TAB, KEY_TAB, KEY_TAB});
  ASSERT_EQ(cursor_word(), "Second_Name");
  // The row's 37 cells: the tab, "call ", 31 A's on the first; 37 A's on
  // the second; the last 2 A's and the name on the third.
  EXPECT_EQ(host->row_text(4).find("║ AA Second_Name "), 0u) << host->row_text(4);
  const std::string third = attrs(4);
  EXPECT_EQ(third, "     1-5:17 6-16:70 17-40:17\n");
  EXPECT_EQ(attrs(2).find(":70"), std::string::npos) << attrs(2);
}

// A number is no name in assembly; the names that begin off screen to the
// side are passed over.
TEST_F(CodeNavTest, OnlyNamesInViewAreTaken) {
  open_collection();
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_F3, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  ASSERT_STREQ(viewer_name, "DEFS.INC");
  press({KEY_TAB, KEY_TAB, KEY_TAB});
  EXPECT_EQ(cursor_word(), "Drive_Count");  // "26" passed over: round to the first
  press({KEY_RIGHT, KEY_TAB});
  EXPECT_EQ(cursor_word(), "EQU");  // Drive_Count begins left of the view
}

// After a search the first Tab goes to the hit's line: to the name holding
// the match.
TEST_F(CodeNavTest, TabAfterASearchStartsAtTheHit) {
  open_collection();
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_TAB});
  type("f");
  type("Error");
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_TAB});
  EXPECT_EQ(cursor_word(), "Show_Error");
  EXPECT_EQ(word_cursor_place().line, 4);
  // N to the next hit, and Tab starts there again.
  press({'N', KEY_TAB});
  EXPECT_EQ(word_cursor_place().line, 9);
  EXPECT_EQ(cursor_word(), "Show_Error");
}

// Ctrl-] on a name with one definition jumps to it (as vi's tag jump);
// Backspace comes back to the place, the word cursor on the name again.
TEST_F(CodeNavTest, CtrlBracketJumpsAndBackspaceReturns) {
  open_collection();
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  for (int i = 0; i < 12; ++i) press({KEY_TAB});
  ASSERT_EQ(cursor_word(), "Show_Error");
  press({KEY_CTRL_BRACKET});
  EXPECT_STREQ(viewer_name, "UTIL.ASM");
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(cursor_word(), "Show_Error");
  EXPECT_EQ(word_cursor_place().line, 1);
  EXPECT_EQ(host->row_text(3).find("║ Show_Error PROC NEAR "), 0u);
  press({KEY_BACKSPACE});
  EXPECT_STREQ(viewer_name, "MAIN.ASM");
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 0);
  EXPECT_EQ(cursor_word(), "Show_Error");
  EXPECT_EQ(word_cursor_place().line, 4);
  // Nothing more to go back to: said on the status row.
  watch_list();
  press({KEY_BACKSPACE});
  EXPECT_EQ(status_at_quit.find(" No jump to go back from "), 0u);
  EXPECT_STREQ(viewer_name, "MAIN.ASM");
}

// Backspace goes back through several jumps, newest first, each to its
// file, view and name.
TEST_F(CodeNavTest, TheBackStackThroughSeveralJumps) {
  open_collection(80, 8);
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  for (int i = 0; i < 10; ++i) press({KEY_TAB});
  ASSERT_EQ(cursor_word(), "Validate_Drive");
  press({KEY_CTRL_BRACKET});  // to line 8 of MAIN.ASM
  EXPECT_EQ(word_cursor_place().line, 7);
  const int32_t second_view = window_table[WIN_VIEWER].first_visible;
  EXPECT_EQ(second_view, 7 - window_table[WIN_VIEWER].inner_height / 2);
  press({KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB, KEY_TAB});
  ASSERT_EQ(cursor_word(), "Drive_Count");
  press({KEY_CTRL_BRACKET});  // to DEFS.INC
  EXPECT_STREQ(viewer_name, "DEFS.INC");
  EXPECT_EQ(jump_depth(), 2u);
  press({KEY_BACKSPACE});
  EXPECT_STREQ(viewer_name, "MAIN.ASM");
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, second_view);
  EXPECT_EQ(cursor_word(), "Drive_Count");
  press({KEY_BACKSPACE});
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 0);
  EXPECT_EQ(cursor_word(), "Validate_Drive");
  EXPECT_EQ(word_cursor_place().line, 3);
  EXPECT_EQ(jump_depth(), 0u);
}

struct ListCase {
  const char* name;
  char query;
  const char* typed;  // the name typed at the prompt
  std::vector<std::string> rows;
};

// Each query of the X menu, asked from the outline (the name typed), shows
// its list: file, routine, line, text, as cscope shows them.
const ListCase list_cases[] = {
    {"definitions",
     '1',
     "Show_Error",
     {"UTIL.ASM     Show_Error           2 Show_Error PROC NEAR"}},
    {"uses",
     '2',
     "show_error",
     {"MAIN.ASM     Start                5 call Show_Error",
      "MAIN.ASM     Validate_Drive      10 call Show_Error",
      "UTIL.ASM     Show_Error           5 Show_Error ENDP"}},
    {"callers",
     '3',
     "Show_Error",
     {"MAIN.ASM     Start                5 call Show_Error",
      "MAIN.ASM     Validate_Drive      10 call Show_Error"}},
    {"callees",
     '4',
     "Start",
     {"MAIN.ASM     Start                4 call Validate_Drive",
      "MAIN.ASM     Start                5 call Show_Error"}},
    {"includers",
     '5',
     "defs.inc",
     {"MAIN.ASM     <global>             1 INCLUDE DEFS.INC",
      "UTIL.ASM     <global>             1 INCLUDE DEFS.INC"}},
    {"names holding a text",
     '6',
     "drive",
     {"MAIN.ASM     Validate_Drive       8 Validate_Drive PROC NEAR",
      "DEFS.INC     <global>             1 Drive_Count EQU 26"}},
};

class CodeListTest : public CodeNavTest, public testing::WithParamInterface<ListCase> {};

TEST_P(CodeListTest, TheQuerysList) {
  const ListCase& c = GetParam();
  open_collection(132, 30);
  watch_list();
  type("x");
  host->push_key(uint16_t(c.query), KEY_HOLD);
  type(c.typed);
  press({KEY_ENTER});
  EXPECT_EQ(list_at_quit, c.rows);
  EXPECT_NE(title_at_quit.find(std::string(" ") + c.typed + " "), std::string::npos)
      << title_at_quit;
  const size_t n = c.rows.size();
  const std::string count = std::to_string(n) + (n == 1 ? " line" : " lines");
  EXPECT_NE(footer_at_quit.find(" " + count + " in "), std::string::npos) << footer_at_quit;
}

// Ctrl-] with nothing at the cursor asks for the name. Several definitions
// give their list: Enter opens the viewer at one, Esc comes back to the
// list at that row, N and P walk the list, Esc from the list goes back to
// where Ctrl-] was pressed.
TEST_F(CodeNavTest, SeveralDefinitionsAreAList) {
  open_collection();
  watch_list();
  host->push_key(KEY_CTRL_BRACKET, KEY_HOLD);
  type("Beep");
  press({KEY_ENTER});
  EXPECT_EQ(list_at_quit,
            (std::vector<std::string>{"MAIN.ASM     Beep                14 Beep: ret",
                                      "UTIL.ASM     <global>             7 Beep DB 7"}));
  EXPECT_EQ(current_window, WIN_SECTIONS);
  host->push_key(KEY_CTRL_BRACKET, KEY_HOLD);
  type("beep");  // assembly folds case
  press({KEY_ENTER, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_STREQ(viewer_name, "UTIL.ASM");
  EXPECT_EQ(cursor_word(), "Beep");
  EXPECT_EQ(jump_depth(), 1u);
  press({KEY_ESC});  // back in the list, on the row opened
  EXPECT_EQ(list_at_quit.size(), 2u);
  EXPECT_EQ(host->row_text(3).find("║ UTIL.ASM"), 0u) << host->row_text(3);
  EXPECT_EQ(row_dump(3).substr(row_dump(3).find('\n') + 1), "     1-1:17 2-79:70 80-80:17\n");
  press({KEY_ESC});  // and back to Sections
  EXPECT_EQ(current_window, WIN_SECTIONS);
  EXPECT_EQ(jump_depth(), 0u);
  // N and P walk the list opened last from where they are pressed.
  press({'P'});
  EXPECT_STREQ(viewer_name, "MAIN.ASM");
  EXPECT_EQ(word_cursor_place().line, 13);
  press({'P'});
  EXPECT_EQ(status_at_quit.find(" The first line of the list "), 0u) << status_at_quit;
  EXPECT_STREQ(viewer_name, "MAIN.ASM");
  press({'n'});
  EXPECT_STREQ(viewer_name, "UTIL.ASM");
  // Backspace: back to Sections, where the walk began.
  press({KEY_BACKSPACE});
  EXPECT_EQ(current_window, WIN_SECTIONS);
  // F starts a search: N searches again.
  type("f");
  type("Msg");
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER, 'N'});
  EXPECT_STREQ(viewer_name, "UTIL.ASM");
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 0);
}

// A name without a definition is said on the status row; nothing moves.
TEST_F(CodeNavTest, NoDefinitionIsSaid) {
  open_collection();
  watch_list();
  host->push_key(KEY_CTRL_BRACKET, KEY_HOLD);
  type("Nowhere");
  press({KEY_ENTER});
  EXPECT_EQ(status_at_quit.find(" Definitions of Nowhere: none "), 0u) << status_at_quit;
  EXPECT_EQ(current_window, WIN_SECTIONS);
  EXPECT_EQ(jump_depth(), 0u);
  // Esc in the prompt asks nothing.
  host->push_key(KEY_CTRL_BRACKET, KEY_HOLD);
  press({KEY_ESC, KEY_ENTER});
  EXPECT_EQ(status_at_quit.find(" Brevadok "), 0u) << status_at_quit;
}

// The table is built at the first query, its progress on the status row;
// Esc stops it, the status row says so, and the next query builds it again.
TEST_F(CodeNavTest, EscStopsTheBuild) {
  open_collection();
  std::string at_esc, at_quit;
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch == 0x1B) at_esc = host->row_text(25);
    if (k.scan == 0x2D) at_quit = host->row_text(25);
  };
  host->push_key(KEY_CTRL_BRACKET, KEY_HOLD);
  type("Show_Error");
  host->push_key(KEY_ENTER, KEY_HOLD);
  host->push_key(KEY_ESC, 0);  // seen at the build's first poll
  press({});
  EXPECT_EQ(at_esc.find(" Reading the code: 0 of 3 files"), 0u) << at_esc;
  EXPECT_NE(at_esc.find("(press ESC to stop)"), std::string::npos) << at_esc;
  EXPECT_EQ(at_quit.find(" Stopped: "), 0u) << at_quit;
  EXPECT_EQ(current_window, WIN_SECTIONS);
  host->push_key(KEY_CTRL_BRACKET, KEY_HOLD);
  type("Show_Error");
  press({KEY_ENTER});
  EXPECT_STREQ(viewer_name, "UTIL.ASM");
  EXPECT_EQ(current_window, WIN_VIEWER);
}

// The uses read every file, their progress on the status row: Esc stops
// them too.
TEST_F(CodeNavTest, EscStopsTheUses) {
  open_collection();
  ASSERT_NE(code_table(), nullptr);  // built before: only the uses are read
  std::string at_esc, at_quit;
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch == 0x1B) at_esc = host->row_text(25);
    if (k.scan == 0x2D) at_quit = host->row_text(25);
  };
  type("x2");
  type("Show_Error");
  host->push_key(KEY_ENTER, KEY_HOLD);
  host->push_key(KEY_ESC, 0);
  press({});
  EXPECT_EQ(at_esc.find(" Finding the uses: 0 of 3 files"), 0u) << at_esc;
  EXPECT_EQ(at_quit.find(" Uses of Show_Error: stopped "), 0u) << at_quit;
  EXPECT_EQ(current_window, WIN_SECTIONS);
}

// X shows the menu of the six queries, titled with the name at the cursor;
// Esc closes it, a digit runs its query.
TEST_F(CodeNavTest, TheMenuOfQueries) {
  open_collection();
  std::vector<std::string> menu;
  host->on_take = [&](pc::BiosKey k) {
    if (k.ch != 0x1B) return;
    menu.clear();
    for (int r = 9; r <= 16; ++r) menu.push_back(host->row_text(r));
  };
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  for (int i = 0; i < 12; ++i) press({KEY_TAB});
  press({'X', KEY_ESC});
  ASSERT_EQ(menu.size(), 8u);
  EXPECT_NE(menu[0].find("═ Show_Error ═"), std::string::npos) << menu[0];
  EXPECT_NE(menu[1].find("║ 1  Definitions of this name"), std::string::npos) << menu[1];
  EXPECT_NE(menu[6].find("║ 6  Definitions whose name holds it"), std::string::npos) << menu[6];
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_STREQ(viewer_name, "MAIN.ASM");
  // 3: the callers of the name at the cursor, at once; Enter opens the
  // second, where the cursor stands on the name again.
  press({'x', '3', KEY_DOWN, KEY_ENTER});
  EXPECT_STREQ(viewer_name, "MAIN.ASM");
  EXPECT_EQ(word_cursor_place().line, 9);
  EXPECT_EQ(cursor_word(), "Show_Error");
  // 5 on a file's name: the files including DEFS.INC.
  press({KEY_HOME});
  word_cursor_clear();
  watch_list();
  press({KEY_TAB, KEY_TAB, 'X', '5'});
  EXPECT_EQ(list_at_quit.size(), 2u);
  EXPECT_NE(title_at_quit.find(" Files including DEFS.INC "), std::string::npos) << title_at_quit;
}

// --tag NAME: the browser starts at the definition, or at the list of
// several, or in the outline with the message that there is none.
TEST_F(CodeNavTest, TagOpensAtTheDefinition) {
  open_collection();
  open_tag("Show_Error");
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_STREQ(viewer_name, "UTIL.ASM");
  press({KEY_BACKSPACE});
  EXPECT_EQ(current_window, WIN_SECTIONS);

  open_collection();
  watch_list();
  host->push_key(KEY_ALT_X, KEY_HOLD);
  open_tag("Beep");
  EXPECT_TRUE(quit_requested);
  EXPECT_EQ(list_at_quit.size(), 2u);

  open_collection();
  open_tag("Nowhere");
  EXPECT_EQ(current_window, WIN_SECTIONS);
  EXPECT_EQ(host->row_text(25).find(" Definitions of Nowhere: none "), 0u);
}

INSTANTIATE_TEST_SUITE_P(Queries, CodeListTest, testing::ValuesIn(list_cases),
                         [](const testing::TestParamInfo<ListCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return n;
                         });

}  // namespace
