// The browser screen-test fixture: a collection, a script host, keys run.
#include "support/browser_fixture.h"

#include <sstream>

#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/navigation.h"
#include "browser/program_state.h"
#include "browser/search.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "pc/memory.h"
#include "screen/screen.h"

std::string build_index(const std::vector<SectionSpec>& sections,
                        const std::vector<std::string>& notes) {
  std::string out = "| +++ Test collection\n| ~~~ For the browser\n|NOTES:\n";
  for (const std::string& n : notes) out += "|" + n + "\n";
  out += "\n";
  for (const SectionSpec& s : sections) {
    out += "/*****/\n   " + s.title + "\n/*****/\n";
    for (const GroupSpec& g : s.groups) {
      out += "/=====/\n   " + g.title + "\n/=====/\n";
      for (const std::string& f : g.files) out += f + "\n";
    }
  }
  return out;
}

pc::BiosKey ResizingHost::take_key() {
  pc::BiosKey key = ScriptHost::take_key();
  if (on_take) on_take(key);
  return key;
}

void BrowserTest::SetUp() {
  TempDirTest::SetUp();
  reset_program_state();
}

void BrowserTest::TearDown() {
  host.reset();
  reset_program_state();
  TempDirTest::TearDown();
}

void BrowserTest::open(const std::string& index, int cols, int rows) {
  LoadResult r = load_index_text(index);
  ASSERT_TRUE(r.ok) << r.message;
  reset_ranges();
  host = std::make_unique<ResizingHost>(cols, rows);
  setup_screen();
}

void BrowserTest::press(std::initializer_list<uint16_t> keys) {
  // A search reads and drops the keys it finds waiting; each key is held
  // back for a while so that one typed after a search reaches the loop.
  for (uint16_t k : keys) host->push_key(k, KEY_HOLD);
  host->push_key(KEY_ALT_X, KEY_HOLD);
  main_loop();
  EXPECT_EQ(host->keys_left(), 0u);
}

void BrowserTest::type(const char* text) {
  for (; *text; ++text) host->push_key(uint8_t(*text), KEY_HOLD);
}

void BrowserTest::open_file(int k) {
  press({KEY_ENTER, KEY_ENTER});
  for (int i = 0; i < k; ++i) press({KEY_DOWN});
  press({KEY_ENTER});
  ASSERT_EQ(current_window, WIN_VIEWER);
}

std::string BrowserTest::row_dump(int row) const { return rows_dump(row, row); }

std::string BrowserTest::rows_dump(int from, int to) const {
  std::istringstream in(host->dump());
  std::string line, out;
  for (int i = 1; std::getline(in, line); ++i) {
    int row = (i + 1) / 2;
    if (row >= from && row <= to) out += line + "\n";
  }
  return out;
}

::testing::AssertionResult windows_consistent() {
  for (int16_t i = 0; i < WINDOW_COUNT; ++i) {
    const Window& w = window_table[i];
    std::ostringstream why;
    why << "window " << i << ": range [" << w.range_start << ", " << w.range_end << ") count "
        << w.count << " cursor " << w.cursor << " first_visible " << w.first_visible << " height "
        << w.inner_height;
    if (w.range_start > w.range_end || w.range_start < 0)
      return ::testing::AssertionFailure() << why.str();
    if (i != WIN_VIEWER && w.range_end > w.count) return ::testing::AssertionFailure() << why.str();
    if (w.first_visible < w.range_start) return ::testing::AssertionFailure() << why.str();
    if (!w.has_bar) {
      if (w.range_end > w.range_start && w.first_visible >= w.range_end)
        return ::testing::AssertionFailure() << why.str();
      continue;
    }
    const int h = page_height(i);
    if (w.range_start == w.range_end) {
      if (w.cursor != w.range_start || w.first_visible != w.range_start)
        return ::testing::AssertionFailure() << why.str();
      continue;
    }
    if (w.cursor < w.range_start || w.cursor >= w.range_end || w.cursor < w.first_visible ||
        w.cursor >= w.first_visible + h)
      return ::testing::AssertionFailure() << why.str();
  }
  return ::testing::AssertionSuccess();
}
