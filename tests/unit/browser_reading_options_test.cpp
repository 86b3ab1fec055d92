// Screen tests of the reading options and the keys that go with them: tabs,
// line numbers, whole files, quick find, messages, the previous match, the
// help window, F10.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser/main_loop.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"
#include "support/stepping_clock.h"

namespace {

std::string numbered(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\n";
  return out;
}

// 40 x 13: the viewer rows 1-12 (10 inner rows, 38 inner columns), the
// status bar row 13.
const std::string collection = build_index({
    {"Alpha",
     {{"First",
       {"* T.C    tabs", "* L.C    5000 lines", "* N.C    a NUL", "* W.C    a wide line",
        "* P.C    matches", "* S.C    slow to search"}}}},
});

class OptionsTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("T.C", "a\tb\tc\nabcdef\tX\n" + std::string(35, 'x') + "\tY\n\tz\n");
    write_file("L.C", numbered(1, 5000));
    write_file("N.C", std::string("a\0b needle\n", 11));
    write_file("W.C", std::string(100, 'w') + "needle" + std::string(194, 'v') + "END\n");
    write_file("P.C", "aa x aa\nno\naa\n");
    // "lin" in every line, never a whole word, and a NUL: every line is
    // looked at, and the search asks for a key after each.
    std::string slow;
    for (int i = 0; i < 600; ++i) slow += std::string("lina _lin\0\n", 11);
    write_file("S.C", slow);
    open(collection, 40, 13);
  }
  std::string viewer_rows() const { return rows_dump(1, 12); }
};

// The dump of one inner row of a 40-column window: its 38 cells between the
// frame's vertical lines, all in 0x17 unless spans says otherwise.
std::string inner_row(int row, const std::string& cells, const std::string& spans = "1-40:17") {
  char head[8];
  snprintf(head, sizeof head, "%3d |", row);
  std::string text = cells;
  size_t shown = 0;  // cells, counting each UTF-8 character once
  for (unsigned char c : text) shown += (c & 0xC0) != 0x80;
  text += std::string(38 - shown, ' ');
  return std::string(head) + "║" + text + "║|\n     " + spans + "\n";
}

// Tabs on: blanks to the next multiple of the tab width, also where a tab
// lies across the left or the right edge of the view; off again: the
// screen of old, tabs as their glyph.
TEST_F(OptionsTest, TabsAtTheEdgesOfSidewaysScrolling) {
  open_file(0);
  const std::string off = viewer_rows();
  EXPECT_EQ(rows_dump(2, 5), inner_row(2, " a○b○c") + inner_row(3, " abcdef○X") +
                                 inner_row(4, " " + std::string(35, 'x') + "○Y") +
                                 inner_row(5, " ○z"));
  press({'t'});
  EXPECT_EQ(rows_dump(2, 5), inner_row(2, " a       b       c") + inner_row(3, " abcdef  X") +
                                 inner_row(4, " " + std::string(35, 'x') + "  ") +
                                 inner_row(5, "         z"));
  // Width 5, eight columns to the right: the tabs before columns 10 and 40
  // show their last cells at the left edge and in the middle.
  view_options.tab_width = 5;
  press({KEY_RIGHT});
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 8);
  EXPECT_EQ(rows_dump(2, 5), inner_row(2, "   c") + inner_row(3, "   X") +
                                 inner_row(4, " " + std::string(27, 'x') + "     Y") +
                                 inner_row(5, ""));
  press({KEY_LEFT, 'T'});
  EXPECT_EQ(viewer_rows(), off);
}

class SearchOptionsTest : public OptionsTest {
 protected:
  // The find command with a text; the answers, if the dialog asks.
  void find(const char* text, std::initializer_list<uint16_t> answers = {'\r', '\r'}) {
    type("f");
    host->push_key(KEY_ESC, KEY_HOLD);  // empties the field
    type(text);
    host->push_key(KEY_ENTER, KEY_HOLD);
    press(answers);
  }
};

// The search matches the stored bytes; the highlight covers the cells in
// which the match is shown.
TEST_F(SearchOptionsTest, TabsMoveTheHighlight) {
  view_options.tabs = 1;
  find("X");
  ASSERT_TRUE(match_found);
  EXPECT_EQ(search_col, 7);  // after a to f and the tab
  EXPECT_EQ(row_dump(3), inner_row(3, " abcdef  X", "1-10:17 11-11:1F 12-40:17"));
}

// The gutter at 40 columns: as wide as the last number (4095 of a file cut
// there), no number for the marker, the place on the bottom frame.
TEST_F(OptionsTest, LineNumbersGutter) {
  open_file(1);
  press({'l'});
  const std::string gutter = "1-2:17 3-7:13 8-40:17";
  EXPECT_EQ(rows_dump(2, 3),
            inner_row(2, "    1 line 1", gutter) + inner_row(3, "    2 line 2", gutter));
  EXPECT_EQ(row_dump(12), " 12 |╚═════════════════════════════ 1/4095 ═╝|\n     1-40:17\n");
  press({KEY_END});
  EXPECT_EQ(rows_dump(9, 12), inner_row(9, " 4094 line 4094", gutter) +
                                  inner_row(10, " 4095 line 4095", gutter) +
                                  inner_row(11, "      *** File truncated ***", gutter) +
                                  " 12 |╚══════════════════════════ 4087/4095 ═╝|\n     1-40:17\n");
  // Right reaches the last character a line can hold as far as before.
  for (int i = 0; i < 40; ++i) press({KEY_RIGHT});
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 255 - 32);
  press({'L'});
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 256 - 38);
  EXPECT_EQ(row_dump(12), " 12 |╚══════════════════════════════════════╝|\n     1-40:17\n");
}

// A line longer than 255 characters is stored in pieces: the number is the
// file's, on its first piece; the pieces after it are marked; the place on
// the frame counts the file's lines.
TEST_F(OptionsTest, LineNumbersOfPieces) {
  open_file(3);
  press({'l'});
  const std::string gutter = "1-2:17 3-4:13 5-40:17";
  EXPECT_EQ(rows_dump(2, 4), inner_row(2, " 1 " + std::string(35, 'w'), gutter) +
                                 inner_row(3, " + " + std::string(35, 'v'), gutter) +
                                 inner_row(4, ""));
  EXPECT_EQ(row_dump(12), " 12 |╚════════════════════════════════ 1/1 ═╝|\n     1-40:17\n");
}

// Whole files: all 5000 lines, no marker; W reloads the file shown.
TEST_F(OptionsTest, WholeFilesKeepEveryLine) {
  open_file(1);
  press({KEY_END});
  EXPECT_EQ(window_table[WIN_VIEWER].count, 4096);
  press({'w'});
  EXPECT_EQ(window_table[WIN_VIEWER].count, 5000);
  EXPECT_EQ(window_table[WIN_VIEWER].range_end, 5000);
  press({KEY_END, 'l'});
  const std::string gutter = "1-2:17 3-7:13 8-40:17";
  EXPECT_EQ(rows_dump(10, 12),
            inner_row(10, " 4999 line 4999", gutter) + inner_row(11, " 5000 line 5000", gutter) +
                " 12 |╚══════════════════════════ 4991/5000 ═╝|\n     1-40:17\n");
  press({'W'});
  EXPECT_EQ(window_table[WIN_VIEWER].count, 4096);
  EXPECT_EQ(window_table[WIN_VIEWER].first_visible, 4095);
}

// A NUL ends the text of its line, or is shown as its glyph in a file read
// whole, where the search also finds what follows it.
TEST_F(SearchOptionsTest, NulInWholeFiles) {
  find("needle");
  EXPECT_TRUE(match_found);
  EXPECT_EQ(viewer_file, 3);  // the wide line: the text after the NUL is not there
  press({KEY_ESC, 'w'});
  find("needle");
  ASSERT_TRUE(match_found);
  EXPECT_EQ(viewer_file, 2);
  EXPECT_EQ(search_col, 4);
  EXPECT_EQ(row_dump(2), inner_row(2, " a b needle", "1-6:17 7-12:1F 13-40:17"));
  EXPECT_EQ(host->char_at(4, 2), 0);  // the NUL's cell
}

// A line of 303 characters: pieces of 255, or whole, scrolled to its end.
TEST_F(OptionsTest, WholeLinesScrollToTheirEnd) {
  open_file(3);
  EXPECT_EQ(window_table[WIN_VIEWER].count, 2);
  press({'w'});
  ASSERT_EQ(window_table[WIN_VIEWER].count, 1);
  for (int i = 0; i < 40; ++i) press({KEY_RIGHT});
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 303 - 37);
  EXPECT_EQ(row_dump(2), inner_row(2, " " + std::string(34, 'v') + "END"));
}

// Messages: the search says when it finds nothing until the next key, and
// a hit beyond the shown columns is scrolled into view.
TEST_F(SearchOptionsTest, MessagesOnTheStatusRow) {
  // The status row as the next key finds it.
  std::string status;
  host->on_take = [&](pc::BiosKey) { status = host->row_text(13); };
  const std::string bar = host->row_text(13);
  view_options.messages = 1;
  find("absent");
  EXPECT_EQ(status, " Not found" + std::string(30, ' '));
  press({KEY_DOWN});
  EXPECT_EQ(host->row_text(13), bar);  // gone with the next key
  find("needle");
  ASSERT_TRUE(match_found);
  EXPECT_EQ(status, bar);
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 72);  // 100 + 6 - 37, on a step of 8
  EXPECT_EQ(row_dump(2), inner_row(2, " " + std::string(28, 'w') + "needle" + std::string(3, 'v'),
                                   "1-30:17 31-36:1F 37-40:17"));
  press({'n'});
  EXPECT_FALSE(match_found);
  EXPECT_EQ(status, " No more matches" + std::string(24, ' '));
  // Off: the search of old, nothing said, nothing scrolled.
  press({'m'});
  find("needle");
  EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 0);
  press({'n'});
  EXPECT_EQ(status, bar);
}

// Quick find asks only for the text: case counts only with a capital in
// it, and any place matches.
TEST_F(SearchOptionsTest, QuickFind) {
  find("needle", {'\r', 'y'});  // whole words
  EXPECT_TRUE(whole_word);
  view_options.quick_find = 1;
  const struct {
    const char* text;
    bool case_sensitive, found;
  } cases[] = {{"NEEDLE", true, false}, {"needLE", true, false}, {"eedl", false, true},
               {"NEE", true, false},    {"nEe", true, false},    {"wneedlev", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    press({KEY_F1});
    find(c.text, {});
    EXPECT_EQ(case_sensitive, c.case_sensitive);
    EXPECT_FALSE(whole_word);
    EXPECT_EQ(match_found, c.found);
  }
}

// P: the match before, N and P in turns, the start of the collection, and
// the next P from the last file.
TEST_F(SearchOptionsTest, PreviousMatchChains) {
  find("aa");
  auto at = [] {
    return std::to_string(search_file) + "," + std::to_string(search_line) + "," +
           std::to_string(search_col) + (match_found ? "" : " none");
  };
  EXPECT_EQ(at(), "4,0,0");
  const struct {
    uint16_t key;
    const char* then;
  } steps[] = {{'n', "4,0,5"},       {'n', "4,2,0"}, {'p', "4,0,5"},       {'P', "4,0,0"},
               {'n', "4,0,5"},       {'p', "4,0,0"}, {'p', "-1,0,0 none"}, {'p', "4,2,0"},
               {'n', "-1,0,0 none"}, {'n', "4,0,0"}};
  for (const auto& s : steps) {
    press({s.key});
    EXPECT_EQ(at(), s.then) << char(s.key);
  }
  // The match is shown as for N: the viewer focused, the hit highlighted.
  press({KEY_F1, 'p', 'p'});
  EXPECT_EQ(at(), "4,2,0");
  EXPECT_EQ(current_window, WIN_VIEWER);
  EXPECT_EQ(row_dump(4), inner_row(4, " aa", "1-2:17 3-4:1F 5-40:17"));
}

// Esc stops P after the line it examined last; P goes on above it, N from
// it. A key other than Esc is dropped.
TEST_F(SearchOptionsTest, PreviousMatchAborts) {
  SteppingClock clock;
  find("lin", {'\r', 'y'});  // through every line of S.C: nothing
  ASSERT_FALSE(match_found);
  for (uint16_t then : {uint16_t('p'), uint16_t('n')}) {
    SCOPED_TRACE(char(then));
    type("p");
    host->push_key('m', 20);  // during the search: dropped
    host->push_key(KEY_ESC, 100);
    press({});
    EXPECT_FALSE(view_options.messages);
    EXPECT_FALSE(match_found);
    EXPECT_EQ(search_file, 5);
    EXPECT_EQ(viewer_file, 5);
    EXPECT_EQ(search_col, -1);
    EXPECT_GT(search_line, 400);
    EXPECT_LT(search_line, 599);
    press({then});
    EXPECT_FALSE(match_found);
    EXPECT_EQ(search_file, -1);
  }
}

class HelpTest : public BrowserTest {
 protected:
  // A row of the help at 40 columns.
  static std::string row40(const std::string& text) {
    return "║ " + text + std::string(37 - text.size(), ' ') + "║";
  }
  // The help's text as it stands on the rows below the title: every key,
  // V and Ctrl-Z too, and every reading option, with or without a key.
  static std::vector<std::string> help_lines(const char* tabs, const char* messages) {
    return {"Keys",
            " Up Down       move one line",
            " PgUp PgDn     move one page",
            " Home End      first, last",
            " Left Right    scroll sideways",
            " Enter         open",
            " Esc           back; stop a search",
            " F1 F2 F3      the three lists",
            " F4            notes",
            " F             find",
            " N             next match",
            " P             previous match",
            " : G           go to a line",
            " Ctrl-S        find a name",
            " /             find, asking only for the text",
            " &             the hit list",
            " ?             this help",
            " V             in the viewer: the file to $VISUAL, $EDITOR or vi",
            " Q             close the viewer, the notes, the help",
            " Tab Shift-Tab next name, name before",
            " Ctrl-]        definitions of a name",
            " X             code queries of a name",
            " Backspace     back from a jump",
            " Alt-X F10     quit",
            " Ctrl-Z        suspend",
            "",
            "Options (key, state)",
            std::string(" T  --tabs=") + tabs,
            " L  --line-numbers    off",
            " W  --whole-files     off",
            "    --quick-find      off",
            std::string(" M  --messages        ") + messages,
            " S  --wrap            off",
            "    --remember        off",
            " R  --regex           off",
            "    --mouse           off",
            "    --esc-cancels     off",
            "    --hints           off",
            "    --today           off",
            " O  --scope           off",
            "    --follow          off"};
  }
};

// At 40 x 25 the help fills the rows above the status bar, as Notes does;
// the headings in yellow, the rest cut at the frame.
TEST_F(HelpTest, At40x25) {
  open(collection, 40, 25);
  press({'?'});
  EXPECT_EQ(rows_dump(1, 1),
            "  1 |╔══════════════ Help ══════════════════╗|\n"
            "     1-40:17\n");
  const std::vector<std::string> lines = help_lines("8          off", "off");
  for (int r = 2; r <= 23; ++r) {
    const std::string& text = lines[size_t(r - 2)];
    EXPECT_EQ(host->row_text(r), row40(text.substr(0, 37))) << r;
    const bool head = text == "Keys" || text == "Options (key, state)";
    EXPECT_EQ(host->attr_at(3, r), head ? 0x1E : 0x17) << r;
  }
  EXPECT_EQ(rows_dump(24, 25),
            " 24 |╚══════════════════════════════════════╝|\n"
            "     1-40:17\n"
            " 25 | Brevadok  Enter-Select ESC-Prev        |\n"
            "     1-1:70 2-9:7E 10-11:70 12-16:74 17-24:70 25-27:74 28-40:70\n");
}

// At 132 x 50, with two options on: their states, the rest of the window
// empty.
TEST_F(HelpTest, At132x50ShowsTheStates) {
  open(collection, 132, 50);
  view_options.tabs = 1;
  view_options.tab_width = 4;
  press({'?', 'm'});
  const std::vector<std::string> lines = help_lines("4          on", "on");
  std::string top = "╔";
  for (int i = 0; i < 60; ++i) top += "═";
  top += " Help ";
  for (int i = 0; i < 64; ++i) top += "═";
  EXPECT_EQ(host->row_text(1), top + "╗");
  for (int r = 2; r <= 48; ++r) {
    const std::string text = r - 2 < int(lines.size()) ? lines[size_t(r - 2)] : "";
    EXPECT_EQ(host->row_text(r), "║ " + text + std::string(129 - text.size(), ' ') + "║") << r;
  }
  EXPECT_TRUE(view_options.messages);
}

// Esc gives back the screen the help covered; the option keys work in the
// help and show their states at once.
TEST_F(HelpTest, EscReturnsAndTogglesShow) {
  open(collection, 40, 25);
  for (uint16_t window_keys : {uint16_t(0), uint16_t(KEY_ENTER)}) {
    press({KEY_F3});
    if (window_keys != 0) press({window_keys});  // the viewer
    const std::string before = host->dump();
    press({'?', KEY_ESC});
    EXPECT_EQ(host->dump(), before);
  }
  // The last page of the help (22 rows): the options' rows.
  press({'?', 't', 'T', 'l', KEY_END});
  const std::vector<std::string> lines = help_lines("8          off", "off");
  const int tabs =
      int(std::find(lines.begin(), lines.end(), " T  --tabs=8          off") - lines.begin());
  const int row = 2 + tabs - (int(lines.size()) - 22);
  EXPECT_EQ(host->row_text(row), row40(" T  --tabs=8          off"));
  EXPECT_EQ(host->row_text(row + 1), row40(" L  --line-numbers    on"));
  press({'?', KEY_ESC});
  EXPECT_TRUE(view_options.line_numbers);
  EXPECT_EQ(current_window, WIN_VIEWER);
}

// A screen too low for the help: it scrolls.
TEST_F(HelpTest, ScrollsOnALowScreen) {
  open(collection, 40, 13);
  press({'?', KEY_END});
  EXPECT_EQ(host->row_text(11), row40("    --follow          off"));
  // Two down, a page, one up.
  press({'?', KEY_DOWN, KEY_DOWN, KEY_PGDN, KEY_UP});
  EXPECT_EQ(host->row_text(2), row40(" P             previous match"));
  // Pages stop at the last full page (10 rows).
  press({'?', KEY_PGDN, KEY_PGDN, KEY_PGDN, KEY_PGDN});
  const std::vector<std::string> lines = help_lines("8          off", "off");
  EXPECT_EQ(host->row_text(2), row40(lines[lines.size() - 10]));
}

// F10 quits as Alt-X does, also from the help.
TEST_F(HelpTest, F10Quits) {
  open(collection, 40, 25);
  for (const std::vector<uint16_t>& keys :
       {std::vector<uint16_t>{KEY_F10}, {'?', KEY_F10}, {'?', KEY_ALT_X}}) {
    for (uint16_t k : keys) host->push_key(k, KEY_HOLD);
    main_loop();
    EXPECT_EQ(host->keys_left(), 0u);
  }
}

}  // namespace
