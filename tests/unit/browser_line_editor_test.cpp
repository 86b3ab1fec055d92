// Tests of the text field and the yes/no question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/layout.h"
#include "browser/line_editor.h"
#include "browser/view_options.h"
#include "pc/memory.h"
#include "screen/screen.h"
#include "script_host/script_host.h"
#include "support/screen_globals.h"

namespace {

// A bare key as (scan, character), for the bytes that no key code names.
struct Key {
  uint8_t scan;
  uint8_t ch;
};
Key code(uint16_t k) { return k & 0xFF00 ? Key{uint8_t(k >> 8), 0} : Key{0x01, uint8_t(k)}; }

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_cols = 80;
    screen_rows = 25;
  }
  void TearDown() override { screen_cols = screen_rows = 0; }
  void push(const std::vector<Key>& keys) {
    for (Key k : keys) host.push_raw(k.scan, k.ch);
  }
  uint8_t cursor_start() const { return pc::peek(pc::BIOS_DATA_SEG, pc::BDA_CURSOR_START); }

  ScreenGlobalsGuard globals;
  pc::ScriptHost host{80, 25};
};

struct EditCase {
  const char* name;
  const char* start;
  int16_t max_len;
  std::vector<Key> keys;  // Enter is added
  const char* text;
  int cursor_col;  // where the screen cursor stood for the last key (field at column 8)
};

const Key ENTER = code(KEY_ENTER);

const std::vector<EditCase> edit_cases = {
    {"a character at once replaces the text", "abc", 72, {code('x')}, "x", 9},
    {"End keeps it", "abc", 72, {code(KEY_END), code('x')}, "abcx", 12},
    {"Left, then insert", "abc", 72, {code(KEY_LEFT), code('x')}, "abxc", 11},
    {"Home, then insert", "abc", 72, {code(KEY_HOME), code('x'), code('y')}, "xyabc", 10},
    {"Right at the end does nothing", "abc", 72, {code(KEY_RIGHT), code('x')}, "abcx", 12},
    {"Esc empties and goes on", "abc", 72, {code(KEY_ESC), code('x')}, "x", 9},
    {"Esc then Enter gives nothing", "abc", 72, {code(KEY_ESC)}, "", 8},
    {"Backspace", "abc", 72, {code(KEY_BACKSPACE), code(KEY_BACKSPACE)}, "a", 9},
    {"Backspace at 0 changes nothing but the first key",
     "abc",
     72,
     {code(KEY_HOME), code(KEY_BACKSPACE), code('x')},
     "xabc",
     9},
    {"Del at the end changes nothing but the first key",
     "abc",
     72,
     {code(KEY_DEL), code('x')},
     "abcx",
     12},
    {"Del in the middle", "abcd", 72, {code(KEY_HOME), code(KEY_RIGHT), code(KEY_DEL)}, "acd", 9},
    {"a full field drops a character", "abc", 3, {code(KEY_END), code('x')}, "abc", 11},
    {"a full field, inserting in the middle",
     "abc",
     3,
     {code(KEY_HOME), code('x'), code(KEY_LEFT)},
     "abc",
     8},
    {"characters 128 to 254 are taken", "", 72, {Key{0, 0x80}, Key{0, 0xFE}}, "\x80\xFE", 10},
    {"alpha comes as a lone E0h and an empty key",
     "",
     72,
     {code('x'), Key{0, 0xE0}, Key{0, 0}, code('y')},
     "x\xE0y",
     11},
    {"127, 255, Tab and F1 are not",
     "ab",
     72,
     {code(KEY_END), Key{0x0E, 0x7F}, Key{0, 0xFF}, code('\t'), code(0x3B00)},
     "ab",
     10},
    {"empty start", "", 72, {code('h'), code('i')}, "hi", 10},
};

TEST_F(LineEditorTest, EditsInPlace) {
  for (const EditCase& c : edit_cases) {
    SCOPED_TRACE(c.name);
    char text[80];
    strcpy(text, c.start);
    push(c.keys);
    push({ENTER});
    const int16_t len = edit_text(8, 25, 0x70, text, c.max_len);
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(len, int16_t(strlen(c.text)));
    EXPECT_EQ(scr_cursor_col(), c.cursor_col);
    EXPECT_EQ(scr_cursor_row(), 25);
    EXPECT_EQ(cursor_start(), 0x20);  // hidden again on return
    EXPECT_EQ(host.keys_left(), 0u);
  }
}

TEST_F(LineEditorTest, ShowsTheFieldPaddedWithTheCursorVisibleWhileWaiting) {
  char text[80] = "abc";
  host.push_key('x');
  host.push_key(KEY_ENTER);
  host.log.clear();
  edit_text(8, 25, 0x70, text, 72);
  // The field as drawn for the last key: the text padded to 72 cells.
  EXPECT_EQ(host.row_text(25), std::string(7, ' ') + "x" + std::string(71, ' ') + " ");
  EXPECT_EQ(host.attr_at(7, 25), 0x07);
  EXPECT_EQ(host.attr_at(8, 25), 0x70);
  EXPECT_EQ(host.attr_at(79, 25), 0x70);
  EXPECT_EQ(host.attr_at(80, 25), 0x07);
  // INT 10h AH=01h: shown (07h..08h) before each key, hidden (20h) after it.
  std::vector<uint16_t> shapes;
  for (const pc::ServiceCall& call : host.log)
    if (call.n == 0x10 && call.in.ah() == 0x01) shapes.push_back(call.in.cx);
  EXPECT_EQ(shapes, (std::vector<uint16_t>{0x0708, 0x2020, 0x0708, 0x2020}));
}

// On a narrow screen the field is cut at the last column and the cursor kept
// on the screen; nothing lands past the last cell.
TEST_F(LineEditorTest, NarrowScreenCutsTheField) {
  pc::ScriptHost narrow(40, 25);
  screen_cols = 40;
  char text[80] = "";
  for (int i = 0; i < 40; ++i) narrow.push_key('a' + i % 26);
  narrow.push_key(KEY_ENTER);
  const uint32_t end = pc::linear(pc::COLOUR_VIDEO_SEG, 40 * 25 * 2);
  EXPECT_EQ(edit_text(8, 25, 0x70, text, 72), 40);
  EXPECT_EQ(narrow.row_text(25).substr(7), "abcdefghijklmnopqrstuvwxyzabcdefg");
  EXPECT_EQ(scr_cursor_col(), 40);
  for (uint32_t a = end; a < end + 200; ++a) ASSERT_EQ(pc::address_space[a], 0) << a - end;
}

struct PromptCase {
  uint8_t default_yes;
  std::vector<Key> keys;
  uint8_t result;
  const char* shown;
};

const std::vector<PromptCase> prompt_cases = {
    {1, {ENTER}, 1, "Whole word search ? (Y/n)"},
    {1, {code('n')}, 0, "Whole word search ? (Y/n)"},
    {1, {code(KEY_ESC), code('x'), code('N')}, 0, "Whole word search ? (Y/n)"},
    {0, {ENTER}, 0, "Whole word search ? (y/N)"},
    {0, {code(KEY_ESC), code('Y')}, 1, "Whole word search ? (y/N)"},
    {0, {code('y')}, 1, "Whole word search ? (y/N)"},
};

// With --esc-cancels, Esc ends the field with the text it had on entry,
// whatever was typed, and the question with its own answer.
TEST_F(LineEditorTest, EscCancels) {
  view_options.esc_cancels = 1;
  for (const std::vector<Key>& keys : {std::vector<Key>{code(KEY_ESC)},
                                       {code('x'), code(KEY_ESC)},
                                       {code(KEY_END), code(KEY_BACKSPACE), code(KEY_ESC)}}) {
    SCOPED_TRACE(keys.size());
    char text[80] = "abc";
    push(keys);
    EXPECT_EQ(edit_text(8, 25, 0x70, text, 72), EDIT_CANCELLED);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(cursor_start(), 0x20) << "the cursor hidden again";
    EXPECT_EQ(host.keys_left(), 0u);
  }
  push({code('x'), code(KEY_ESC)});
  EXPECT_EQ(ask_yes_no(2, 25, 0x70, "Whole word search", 1), ANSWER_CANCELLED);
  view_options.esc_cancels = 0;
}

TEST_F(LineEditorTest, AsksYesOrNo) {
  for (const PromptCase& c : prompt_cases) {
    SCOPED_TRACE(c.shown);
    scr_clear_row(25, 0x07);
    push(c.keys);
    EXPECT_EQ(ask_yes_no(2, 25, 0x70, "Whole word search", c.default_yes), c.result);
    EXPECT_EQ(host.row_text(25).substr(0, 28), std::string(" ") + c.shown + "  ");
    EXPECT_EQ(host.attr_at(26, 25), 0x70);
    EXPECT_EQ(host.attr_at(27, 25), 0x07);  // the row is not cleared by the prompt
    EXPECT_EQ(scr_cursor_col(), 27);        // just after the parenthesis in column 26
    EXPECT_EQ(cursor_start(), 0x20);
    EXPECT_EQ(host.keys_left(), 0u);
  }
}

}  // namespace
