// Keys that say what they did: the option keys' new state on the status
// row, q (closing what covers the screen, or telling how to quit), / (the
// text alone), the hint of --hints, and Esc in the find dialog with
// --esc-cancels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/main_loop.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "pc/mouse.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

// 40 x 13: the status row is row 13.
const std::string collection = build_index({
    {"Alpha", {{"First", {"* A.C    one", "* B.C    two"}}}},
});

// F6, a key no command has.
constexpr uint16_t KEY_F6_CODE = 0x4000;

const std::string hint = " ? for help, Alt-X or F10 to quit" + std::string(7, ' ');

std::string status(const char* text) {
  return " " + std::string(text) + std::string(39 - std::string(text).size(), ' ');
}

class KeyMessagesTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("A.C", "Needle one\nneedle two\nthe NEEDLE\n");
    write_file("B.C", "needle in b\n");
  }
  void start() {
    open(collection, 40, 13);
    press({});
    bar = host->row_text(13);
  }
  // The status row after each of the keys.
  std::vector<std::string> rows_seen(std::initializer_list<uint16_t> keys) {
    std::vector<std::string> seen;
    host->on_take = [&](pc::BiosKey) { seen.push_back(host->row_text(13)); };
    press(keys);
    host->on_take = nullptr;
    seen.erase(seen.begin());  // as the first key was taken: before any of them
    return seen;
  }
  std::string bar;
};

// Each option key says the option's new state until the next key, in the
// lists, the viewer and the help window alike.
TEST_F(KeyMessagesTest, OptionKeysSayTheirNewState) {
  start();
  const struct {
    uint16_t key;
    const char* on;
    const char* off;
  } keys[] = {{'t', "Tabs expanded", "Tabs shown as they are"},
              {'L', "Line numbers shown", "Line numbers hidden"},
              {'w', "Files read whole", "Files read as the DOS program read them"},
              {'m', "Messages on", "Messages off"}};
  for (uint16_t window_keys : {uint16_t(0), uint16_t(KEY_ENTER)}) {
    if (window_keys != 0) press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
    for (const auto& k : keys) {
      SCOPED_TRACE(char(k.key));
      EXPECT_EQ(rows_seen({k.key, k.key, KEY_DOWN}),
                (std::vector<std::string>{status(k.on), status(k.off), bar}))
          << "each state until the next key";
    }
  }
  EXPECT_EQ(rows_seen({'?', 't', KEY_DOWN, 't', KEY_ESC}),
            (std::vector<std::string>{bar, status("Tabs expanded"), bar,
                                      status("Tabs shown as they are"), bar}));
  EXPECT_FALSE(view_options.tabs);
}

// q in the viewer and in Notes goes back as Esc does, in the help closes
// it; in the lists it tells how to quit until the next key.
TEST_F(KeyMessagesTest, QClosesOrTellsHowToQuit) {
  start();
  const std::string outline = host->dump();
  EXPECT_EQ(rows_seen({'q', KEY_DOWN}), (std::vector<std::string>{hint, bar}));
  press({KEY_UP});
  EXPECT_EQ(host->dump(), outline);
  EXPECT_EQ(rows_seen({KEY_F2, 'Q'}), (std::vector<std::string>{bar, hint}));
  EXPECT_EQ(current_window, WIN_GROUPS) << "the lists stay";

  press({KEY_ENTER, KEY_ENTER});
  ASSERT_EQ(current_window, WIN_VIEWER);
  press({KEY_F4});
  ASSERT_EQ(current_window, WIN_NOTES);
  press({'q'});
  EXPECT_EQ(current_window, WIN_VIEWER);
  press({'q'});
  EXPECT_EQ(current_window, WIN_FILES);
  const std::string files = host->dump();
  press({'?', 'q'});
  EXPECT_EQ(host->dump(), files);
  EXPECT_EQ(current_window, WIN_FILES);
}

// / asks only for the text: capitals make case count, any place matches;
// in the viewer it starts at the line on top, as F does.
TEST_F(KeyMessagesTest, SlashAsksOnlyForTheText) {
  start();
  type("/");
  type("needle");
  press({KEY_ENTER});
  ASSERT_TRUE(match_found);
  EXPECT_FALSE(case_sensitive);
  EXPECT_FALSE(whole_word);
  EXPECT_EQ(search_line, 0);
  type("/");
  type("NEEDLE");
  press({KEY_ENTER});
  ASSERT_TRUE(match_found);
  EXPECT_TRUE(case_sensitive);
  EXPECT_EQ(search_line, 2) << "from the viewer's top line, case counting";
  EXPECT_FALSE(view_options.quick_find) << "the option is not touched";
  // F asks its questions still.
  press({KEY_F1});
  type("f");
  type("eedle");
  press({KEY_ENTER, 'y', 'y'});
  EXPECT_FALSE(match_found) << "a whole word";
  EXPECT_TRUE(whole_word);
}

// --hints: a key with no meaning tells how to quit, until the next key;
// without it such a key changes nothing. A resize and a mouse event are no
// keys.
TEST_F(KeyMessagesTest, HintsForKeysWithNoMeaning) {
  start();
  const std::string outline = host->dump();
  press({'z', KEY_F6_CODE, '#'});
  EXPECT_EQ(host->dump(), outline);

  view_options.hints = 1;
  EXPECT_EQ(rows_seen({'z', KEY_F6_CODE, KEY_ENTER}), (std::vector<std::string>{hint, hint, bar}));
  EXPECT_EQ(current_window, WIN_GROUPS);
  EXPECT_EQ(host->row_text(13), bar);
  // Keys that mean something say nothing.
  EXPECT_EQ(rows_seen({KEY_DOWN, KEY_ESC, KEY_ESC}), (std::vector<std::string>{bar, bar, bar}));
  host->push_mouse(pc::MouseEvent{pc::MOUSE_LEFT_DOWN, pc::MOUSE_LEFT, 0, 3, 3}, KEY_HOLD);
  host->push_resize(40, 14, KEY_HOLD);
  press({});
  EXPECT_EQ(host->row_text(14), bar);
}

// --esc-cancels: Esc in the field or in either question ends the dialog
// with nothing searched and the search as it was, so N goes on with it.
// Without it, Esc empties the field and the questions wait.
TEST_F(KeyMessagesTest, EscCancelsTheFindDialog) {
  start();
  type("f");
  type("needle");
  press({KEY_ENTER, 'n', 'n'});
  ASSERT_TRUE(match_found);
  ASSERT_EQ(current_window, WIN_VIEWER);
  press({KEY_RIGHT});
  const std::string viewer = host->dump();

  view_options.esc_cancels = 1;
  const std::vector<std::vector<uint16_t>> cancels = {
      {KEY_ESC}, {'x', KEY_ESC}, {'x', KEY_ENTER, KEY_ESC}, {'x', KEY_ENTER, 'y', KEY_ESC}};
  for (const std::vector<uint16_t>& keys : cancels) {
    SCOPED_TRACE(keys.size());
    type("f");
    for (uint16_t k : keys) host->push_key(k, KEY_HOLD);
    press({});
    EXPECT_EQ(host->dump(), viewer);
    EXPECT_EQ(std::string(find_text), "needle");
    EXPECT_EQ(find_len, 6);
    EXPECT_FALSE(case_sensitive);
    EXPECT_FALSE(whole_word);
    EXPECT_EQ(window_table[WIN_VIEWER].hoffset, 8);
  }
  press({'n'});
  EXPECT_TRUE(match_found);
  EXPECT_EQ(search_line, 1) << "N goes on from the first match";

  // Off: Esc empties the field; the questions take no Esc.
  view_options.esc_cancels = 0;
  type("f");
  host->push_key(KEY_ESC, KEY_HOLD);
  type("two");
  press({KEY_ENTER, KEY_ESC, 'y', KEY_ESC, 'n'});
  EXPECT_EQ(std::string(find_text), "two");
  EXPECT_TRUE(case_sensitive);
  EXPECT_TRUE(match_found);
  EXPECT_EQ(search_line, 1);
}

// The quick find by / is cancelled the same way.
TEST_F(KeyMessagesTest, EscCancelsTheQuickFind) {
  start();
  view_options.esc_cancels = 1;
  const std::string outline = host->dump();
  type("/");
  type("needle");
  press({KEY_ESC});
  EXPECT_EQ(host->dump(), outline);
  EXPECT_EQ(find_len, 0);
  EXPECT_FALSE(match_found);
}

}  // namespace
