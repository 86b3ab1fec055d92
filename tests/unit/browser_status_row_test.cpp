// The status row on narrow screens: the bar, the find prompt, the running
// search, a message and the prompts of go to a line and find a name, each
// within the screen's width.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browser/main_loop.h"
#include "browser/search.h"
#include "browser/status_bar.h"
#include "index/window_table.h"
#include "pc/memory.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"
#include "support/stepping_clock.h"

namespace {

// What the status row shows at each moment, as the host dumps it (its text
// between bars, then its attribute runs).
struct RowCase {
  int cols;
  const char* bar;
  const char* field;      // "Find: " and the field holding "needle"
  const char* case_q;     // the first question, default yes
  int case_cursor;        // the cursor's column under it
  const char* word_q;     // the second, default no
  const char* searching;  // the search, past its first files
  const char* message;
};

const RowCase row_cases[] = {
    {40,
     " Brevadok  Enter-Select ESC-Prev        | 1-1:70 2-9:7E 10-11:70 12-16:74 17-24:70 25-27:74 "
     "28-40:70",
     " Find: needle                           | 1-40:70",
     " Case sensitive search ? (Y/n)          | 1-40:70", 31,
     " Whole word search ? (y/N)              | 1-40:70",
     " Searching... SEARCHED.C                | 1-1:70 2-13:F0 14-40:70",
     " Not found: a text longer than a narrow | 1-40:70"},
    {20, " Brevadok           | 1-1:70 2-9:7E 10-20:70", " Find: needle       | 1-20:70",
     " Case sensi ? (Y/n) | 1-20:70", 20, " Whole word ? (y/N) | 1-20:70",
     " Searching... SEARCH| 1-1:70 2-13:F0 14-20:70", " Not found: a text l| 1-20:70"},
    // Too narrow for the answers: the question is cut at the last column.
    {10, " Brevadok | 1-1:70 2-9:7E 10-10:70", " Find: nee| 1-10:70", " Case sens| 1-10:70", 10,
     " Whole wor| 1-10:70", " Searching| 1-1:70 2-10:F0", " Not found| 1-10:70"},
};

class StatusRowTest : public BrowserTest {
 protected:
  // The status row's dump on one line: "text|  attribute runs".
  std::string status_row_seen() const {
    std::string d = row_dump(25);
    d = d.substr(d.find('|') + 1);
    d.erase(d.find('\n'), 5);
    return d.substr(0, d.size() - 1);
  }
};

TEST_F(StatusRowTest, EveryTextStaysWithinANarrowScreen) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) {
    char name[16];
    snprintf(name, sizeof name, "SEARCH%02d.C", i);
    files.push_back(std::string("* ") + name + " searched");
    write_file(name, "nothing\nto find\n");
  }
  files[3] = "* SEARCHED.C searched";
  write_file("SEARCHED.C", "nothing here\n");
  for (const RowCase& c : row_cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " columns");
    open(build_index({{"Many", {{"Files", files}}}}), c.cols, 25);
    // Everything past the screen's cells is marked; none of it may change.
    const uint32_t start = pc::linear(pc::COLOUR_VIDEO_SEG, 0);
    const uint32_t cells_end = start + uint32_t(c.cols * 25 * 2);
    for (uint32_t a = cells_end; a < start + 0x10000; ++a) pc::address_space[a] = 0xA5;
    EXPECT_EQ(status_row_seen(), c.bar);

    SteppingClock clock;            // a poll after each file passed over
    std::vector<std::string> seen;  // the row as each key is taken
    std::vector<int> cursor;        // and the cursor's column
    host->on_take = [&](pc::BiosKey) {
      seen.push_back(status_row_seen());
      cursor.push_back(scr_cursor_col());
    };
    host->push_text("fneedle");
    host->push_key(KEY_ENTER);
    host->push_key(KEY_ENTER);   // case sensitive: yes
    host->push_key(KEY_ENTER);   // whole word: no
    host->push_key(KEY_ESC, 3);  // during the search, at its fourth file
    host->push_key(KEY_ALT_X);
    main_loop();
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen[7], c.field);
    EXPECT_EQ(seen[8], c.case_q);
    EXPECT_EQ(cursor[8], c.case_cursor);
    EXPECT_EQ(seen[9], c.word_q);
    EXPECT_EQ(seen[10], c.searching);
    EXPECT_EQ(seen[11], c.bar);  // given back when the search ended
    EXPECT_EQ(search_file, 3);

    draw_status_message("Not found: a text longer than a narrow screen is wide");
    EXPECT_EQ(status_row_seen(), c.message);
    uint32_t changed = 0;
    for (uint32_t a = cells_end; a < start + 0x10000; ++a) changed += pc::address_space[a] != 0xA5;
    EXPECT_EQ(changed, 0u);
  }
}

// The prompts of go to a line (":") and find a name (Ctrl-S, with nothing
// found), cut at the last column; nothing written past the screen.
TEST_F(StatusRowTest, LineAndNamePromptsStayWithinANarrowScreen) {
  const struct {
    int cols;
    const char *name, *line;
  } cases[] = {
      {40, " Name: zzz (not found)                  | 1-40:70",
       " Line: 12                               | 1-40:70"},
      {20, " Name: zzz (not foun| 1-20:70", " Line: 12           | 1-20:70"},
      {10, " Name: zzz| 1-10:70", " Line: 12 | 1-10:70"},
  };
  write_file("A.C", "text\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " columns");
    open(build_index({{"One", {{"File", {"* A.C  a file"}}}}}), c.cols, 25);
    const uint32_t start = pc::linear(pc::COLOUR_VIDEO_SEG, 0);
    const uint32_t cells_end = start + uint32_t(c.cols * 25 * 2);
    for (uint32_t a = cells_end; a < start + 0x10000; ++a) pc::address_space[a] = 0xA5;
    std::vector<std::string> seen;  // the row as Esc and the last Enter are taken
    host->on_take = [&](pc::BiosKey k) {
      if (k.ch == 0x1B || (k.ch == '\r' && current_window == WIN_VIEWER))
        seen.push_back(status_row_seen());
    };
    host->push_key(KEY_F3);
    host->push_key(0x0013);  // Ctrl-S
    host->push_text("zzz");
    host->push_key(KEY_ESC);
    host->push_key(KEY_ENTER);
    host->push_text(":12");
    host->push_key(KEY_ENTER);
    host->push_key(KEY_ALT_X);
    main_loop();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], c.name);
    EXPECT_EQ(seen[1], c.line);
    uint32_t changed = 0;
    for (uint32_t a = cells_end; a < start + 0x10000; ++a) changed += pc::address_space[a] != 0xA5;
    EXPECT_EQ(changed, 0u);
  }
}

}  // namespace
