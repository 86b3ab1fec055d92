// The one dispatch of keys and mouse events: a mouse event from the script
// host reaches a loop's table with its place; one that no row takes changes
// nothing, in the main loop, the help window and the dialogs alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/input_dispatch.h"
#include "browser/main_loop.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "index/window_table.h"
#include "pc/mouse.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

pc::MouseEvent event(uint16_t events, uint8_t buttons, int8_t wheel, uint16_t col, uint16_t row) {
  pc::MouseEvent e;
  e.events = events;
  e.buttons = buttons;
  e.wheel = wheel;
  e.col = col;
  e.row = row;
  return e;
}

const pc::MouseEvent click = event(pc::MOUSE_LEFT_DOWN, pc::MOUSE_LEFT, 0, 11, 6);
const pc::MouseEvent wheel_down = event(pc::MOUSE_WHEEL, 0, 1, 3, 4);

const std::string collection = build_index({
    {"Alpha", {{"First", {"* A.C    one", "* B.C    two"}}}},
    {"Beta", {{"Second", {"* C.C    three"}}}},
});

class InputTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    write_file("A.C", "alpha\nneedle\n");
    write_file("B.C", "beta\n");
    open(collection, 40, 13);
  }
};

int clicks = 0;
int keys_run = 0;
Input clicked{};
void on_click() {
  ++clicks;
  clicked = current_input;
}
void on_key() { ++keys_run; }

const KeyCommand table[] = {
    {'k', on_key},
    {KEY_MOUSE, on_click, MOUSE_EVENT_LEFT_DOWN | MOUSE_EVENT_RIGHT_DOWN},
};

TEST_F(InputTest, AMouseEventReachesTheRowThatTakesIt) {
  clicks = keys_run = 0;
  host->push_mouse(click);
  host->push_mouse(wheel_down);
  host->push_key('k');
  host->push_key('z');

  const Input first = read_input();
  EXPECT_EQ(first.key, KEY_MOUSE);
  EXPECT_TRUE(dispatch_input(first, table));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clicked.key, KEY_MOUSE);
  EXPECT_EQ(clicked.mouse.events, MOUSE_EVENT_LEFT_DOWN);
  EXPECT_EQ(clicked.mouse.buttons, MOUSE_BUTTON_LEFT);
  // The screen's cells count from 1.
  EXPECT_EQ(clicked.mouse.col, 12);
  EXPECT_EQ(clicked.mouse.row, 7);

  const Input second = read_input();
  EXPECT_EQ(second.key, KEY_MOUSE);
  EXPECT_EQ(second.mouse.events, MOUSE_EVENT_WHEEL);
  EXPECT_EQ(second.mouse.wheel, 1);
  EXPECT_EQ(command_for(second, table), nullptr) << "no row takes the wheel";
  EXPECT_FALSE(dispatch_input(second, table));
  EXPECT_EQ(clicks, 1);

  EXPECT_TRUE(dispatch_input(read_input(), table));
  EXPECT_EQ(keys_run, 1);
  EXPECT_FALSE(dispatch_input(read_input(), table));
  EXPECT_EQ(keys_run, 1);
  EXPECT_EQ(host->keys_left(), 0u);
}

// No window gives the mouse a meaning yet: events in the outline, the
// viewer and the help window leave every screen as it was, and the keys
// after them act as ever.
TEST_F(InputTest, AMouseEventWithNoMeaningChangesNothing) {
  press({});
  for (const pc::MouseEvent& e : {click, wheel_down}) {
    const std::string outline = host->dump();
    host->push_mouse(e, KEY_HOLD);
    press({});
    EXPECT_EQ(host->dump(), outline);
    EXPECT_EQ(current_window, WIN_SECTIONS);
  }
  press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  ASSERT_EQ(current_window, WIN_VIEWER);
  const std::string viewer = host->dump();
  host->push_mouse(click, KEY_HOLD);
  host->push_mouse(wheel_down, KEY_HOLD);
  press({});
  EXPECT_EQ(host->dump(), viewer);

  // Alt-X leaves the help on the screen.
  press({'?'});
  const std::string help = host->dump();
  host->push_key('?', KEY_HOLD);
  host->push_mouse(click, KEY_HOLD);
  host->push_mouse(wheel_down, KEY_HOLD);
  press({});
  EXPECT_EQ(host->dump(), help) << "the help stays as it was";
  host->push_key('?', KEY_HOLD);
  host->push_mouse(wheel_down, KEY_HOLD);
  press({KEY_ESC});
  EXPECT_EQ(host->dump(), viewer);
  EXPECT_EQ(current_window, WIN_VIEWER);
}

// A message on the status row stays until the next key: a mouse event is none.
TEST_F(InputTest, TheMessageStaysOverAMouseEvent) {
  std::vector<std::string> status;  // the status row as each key is taken
  host->on_take = [&](pc::BiosKey) { status.push_back(host->row_text(13)); };
  view_options.messages = 1;
  type("f");
  host->push_key(KEY_ESC, KEY_HOLD);
  type("absent");
  host->push_key(KEY_ENTER, KEY_HOLD);
  host->push_key(KEY_ENTER, KEY_HOLD);
  host->push_key(KEY_ENTER, KEY_HOLD);
  host->push_mouse(click, KEY_HOLD);
  press({KEY_DOWN});
  ASSERT_EQ(status.size(), 14u);
  const std::string message = " Not found" + std::string(30, ' ');
  EXPECT_EQ(status[11], message) << "as the mouse event is taken";
  EXPECT_EQ(status[12], message) << "as the key after it is taken";
  EXPECT_NE(status[13], message) << "gone with that key";
}

// The find field: a mouse event between keys is no key, so the first key
// typed after it still replaces the old text.
TEST_F(InputTest, TheFindFieldPassesOverAMouseEvent) {
  type("f");
  type("needle");
  host->push_key(KEY_ENTER, KEY_HOLD);
  press({KEY_ENTER, KEY_ENTER});
  ASSERT_TRUE(match_found);
  press({KEY_ESC, KEY_ESC, KEY_ESC});
  type("f");
  host->push_mouse(click, KEY_HOLD);
  type("alpha");
  host->push_key(KEY_ENTER, KEY_HOLD);
  press({KEY_ENTER, KEY_ENTER});
  ASSERT_TRUE(match_found);
  EXPECT_EQ(search_line, 0) << "the field held \"needlealpha\"";
}

}  // namespace
