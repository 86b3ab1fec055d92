#include <gtest/gtest.h>

#include "pc/script_host.h"
#include "screen/screen.h"
#include "support/screen_globals.h"

TEST(ScreenSmoke, PrintsAndReadsAKey) {
  ScreenGlobalsGuard globals;
  pc::ScriptHost host(80, 25);
  scr_print_at_attr(5, 3, 0x1F, "%s", "abc");
  EXPECT_EQ(host.row_text(3).substr(4, 3), "abc");
  EXPECT_EQ(host.attr_at(5, 3), 0x1F);
  host.push_key(KEY_DOWN);
  EXPECT_EQ(scr_read_key(), KEY_DOWN);
}
