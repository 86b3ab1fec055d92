// The find command with --regex: the label, a pattern that does not
// compile, the match's span in the highlight (tabs and line numbers on or
// off), N and P from a match's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/main_loop.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

const std::string collection = build_index({
    {"Code", {{"First", {"* A.C    first", "* B.C    second"}}}},
});

struct Pos {
  int32_t file, line, col, len;
  bool operator==(const Pos&) const = default;
};
void PrintTo(const Pos& p, std::ostream* os) {
  *os << "(" << p.file << ", " << p.line << ", " << p.col << ", " << p.len << ")";
}
Pos at() { return {search_file, search_line, search_col, match_len}; }

class RegexTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("A.C", "start:\n\tmov  ah,4Ch\n\tint 21h  ; (done\nValidateName proc\n");
    write_file("B.C", "aaa b aa\nMOV AH, 4ch\n");
    open(collection);
    view_options.regex = 1;
  }
  void find(const char* text, char case_answer = '\r', char word_answer = '\r') {
    type("f");
    host->push_key(KEY_ESC, KEY_HOLD);
    type(text);
    press({KEY_ENTER, uint8_t(case_answer), uint8_t(word_answer)});
  }
  // The columns of the viewer row in the mark attribute.
  std::string marked(int row) const {
    std::string cols;
    for (int c = 1; c <= 80; ++c)
      if (host->attr_at(c, row) == 0x1F) cols += std::to_string(c) + " ";
    return cols;
  }
  std::string status_text() const {
    std::string d = row_dump(25);
    return d.substr(d.find('|') + 1, 80);
  }
};

TEST_F(RegexTest, FindsPatternsAndGoesOnAtTheMatchEnd) {
  find("mov\\s+ah,\\s*4ch", 'n');
  EXPECT_EQ(at(), (Pos{0, 1, 1, 11}));
  press({'n'});
  EXPECT_EQ(at(), (Pos{1, 1, 0, 11}));
  press({'p'});
  EXPECT_EQ(at(), (Pos{0, 1, 1, 11}));
  // Matches that do not overlap, one after another's end.
  find("a{2,}");
  EXPECT_EQ(at(), (Pos{1, 0, 0, 3}));
  press({'n'});
  EXPECT_EQ(at(), (Pos{1, 0, 6, 2}));
  press({KEY_F3});  // from the lists: the first file again
  find("^Validate\\w*\\s+proc");
  EXPECT_EQ(at(), (Pos{0, 3, 0, 17}));
}

TEST_F(RegexTest, TheLabelSaysRegex) {
  std::vector<std::string> seen;
  host->on_take = [&](pc::BiosKey) { seen.push_back(status_text()); };
  type("fx");
  press({KEY_ESC, KEY_ENTER});
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[2].substr(0, 12), " Regex: x   ");
  view_options.regex = 0;
  seen.clear();
  type("fx");
  press({KEY_ESC, KEY_ENTER});
  EXPECT_EQ(seen[2].substr(0, 12), " Find: x    ");
}

// A pattern that does not compile: its error until the next key, then the
// field with the text, which that key edits rather than replaces.
TEST_F(RegexTest, ABadPatternComesBackWithItsError) {
  std::vector<std::string> seen;
  host->on_take = [&](pc::BiosKey) { seen.push_back(status_text()); };
  type("f(ab");
  press({KEY_ENTER, ')', KEY_ENTER, '\r', '\r'});
  // Keys: f ( a b Enter, then ')' seen with the error shown.
  ASSERT_GE(seen.size(), 7u);
  EXPECT_EQ(seen[5].substr(0, 25), " bad pattern: missing )  ");
  EXPECT_EQ(std::string(find_text), "(ab)");
  EXPECT_EQ(seen[6].substr(0, 14), " Regex: (ab)  ");
  // A back-reference says so.
  seen.clear();
  type("f(a)\\1");
  press({KEY_ENTER, KEY_ESC, KEY_ENTER});
  EXPECT_EQ(seen[7].substr(0, 32), " not supported: back-references ");
  EXPECT_EQ(find_len, 0);  // Esc emptied the field, Enter left it
}

// The regex option switched on under a text that is no pattern: N says why
// and searches nothing.
TEST_F(RegexTest, NWithATextThatDoesNotCompileSaysWhy) {
  view_options.regex = 0;
  find("(done");
  ASSERT_EQ(at(), (Pos{0, 2, 12, 5}));
  std::string shown;
  host->on_take = [&](pc::BiosKey) { shown = status_text(); };
  press({'r', 'n'});  // the row as Alt-X is taken
  EXPECT_EQ(shown.substr(0, 24), " bad pattern: missing ) ");
  host->on_take = nullptr;
  EXPECT_EQ(at(), (Pos{0, 2, 12, 5}));
  press({'r', 'n'});  // a literal again
  EXPECT_FALSE(match_found);
}

// The highlight covers the match's span, with tabs shown and line numbers
// on or off.
TEST_F(RegexTest, TheHighlightCoversTheSpan) {
  find("ah,[0-9]+");
  ASSERT_EQ(at(), (Pos{0, 1, 6, 4}));
  // The viewer's top line is line 0; line 1 is on row 3, its tab one cell.
  EXPECT_EQ(marked(3), "9 10 11 12 ");
  view_options.tabs = 1;
  press({});
  EXPECT_EQ(marked(3), "16 17 18 19 ");
  // The gutter of line numbers: one digit and a blank.
  view_options.line_numbers = 1;
  press({});
  EXPECT_EQ(marked(3), "18 19 20 21 ");
  view_options.tabs = 0;
  press({});
  EXPECT_EQ(marked(3), "11 12 13 14 ");
  // An empty match colours nothing.
  find("^");
  EXPECT_EQ(at(), (Pos{0, 0, 0, 0}));
  EXPECT_EQ(marked(2), "");
}

}  // namespace
