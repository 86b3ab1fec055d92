// Screen tests of the find history: Up and Down in the find field bring
// back the texts searched for in the run; with --remember they come from
// the history file and go to it, and a bad file is passed over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/find_history.h"
#include "browser/program_state.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

const std::string collection = build_index({
    {"Alpha", {{"First", {"* A.C    a file"}}}},
});

class FindHistoryTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // The history goes nowhere but the test's folder.
    const char* old = getenv("XDG_STATE_HOME");
    if (old != nullptr) old_state = old;
    had_state = old != nullptr;
    setenv("XDG_STATE_HOME", dir.c_str(), 1);
    write_file("A.C", "alpha beta gamma\n");
    open(collection, 40, 13);
  }
  void TearDown() override {
    if (had_state)
      setenv("XDG_STATE_HOME", old_state.c_str(), 1);
    else
      unsetenv("XDG_STATE_HOME");
    BrowserTest::TearDown();
  }
  std::string history_path() const { return dir + "/brevadok/history"; }
  // F, Esc (an empty field), the text, Enter, the two answers.
  void find(const char* text) {
    type("f");
    host->push_key(KEY_ESC, KEY_HOLD);
    type(text);
    press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  }
  // F, then the keys in the field: the field's text as each is taken, and
  // after the last.
  std::vector<std::string> field_after(std::initializer_list<uint16_t> keys) {
    std::vector<std::string> seen;
    host->on_take = [&](pc::BiosKey) { seen.push_back(host->row_text(13).substr(7, 12)); };
    type("f");
    for (uint16_t k : keys) host->push_key(k, KEY_HOLD);
    // Enter with an empty field searches for nothing.
    host->push_key(KEY_ESC, KEY_HOLD);
    press({KEY_ENTER});
    host->on_take = nullptr;
    // Each key is taken before it acts: what the one before it did.
    seen.erase(seen.begin(), seen.begin() + 2);
    seen.resize(keys.size());
    return seen;
  }
  std::string file_text() const {
    std::ifstream in(history_path());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  bool had_state = false;
  std::string old_state;
};

std::string field(const std::string& text) { return text + std::string(12 - text.size(), ' '); }

// The field begins with the last text; Up skips it and brings the ones
// before, Down comes back and past the newest gives what was there.
TEST_F(FindHistoryTest, UpAndDownInTheRun) {
  for (const char* t : {"alpha", "beta", "gamma", "beta"}) find(t);
  EXPECT_EQ(find_history(), (FieldHistory{"alpha", "gamma", "beta"}));
  EXPECT_EQ(
      field_after({KEY_UP, KEY_UP, KEY_UP, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}),
      (std::vector<std::string>{field("gamma"), field("alpha"), field("alpha"), field("gamma"),
                                field("beta"), field("beta"), field("beta")}));
  // What was typed comes back after the history; a key typed after Up
  // goes on the text brought back.
  EXPECT_EQ(field_after({KEY_ESC, 'z', KEY_UP, KEY_DOWN, KEY_UP, 'y'}),
            (std::vector<std::string>{field(""), field("z"), field("beta"), field("z"),
                                      field("beta"), field("betay")}));
  // An empty field searches for nothing and adds nothing.
  EXPECT_EQ(find_history().size(), 3u);
  EXPECT_FALSE(view_options.remember);
  EXPECT_TRUE(file_text().empty());
}

// --remember: the file's texts come first, and each text searched for is
// written at once; the next run finds them.
TEST_F(FindHistoryTest, RememberedFromRunToRun) {
  view_options.remember = 1;
  find("beta");
  EXPECT_EQ(file_text(), "beta\n");
  find("gamma");
  EXPECT_EQ(file_text(), "beta\ngamma\n");
  // Another run meanwhile added a text: it is kept.
  std::ofstream(history_path(), std::ios::app) << "other\n";
  find("alpha");
  EXPECT_EQ(file_text(), "beta\ngamma\nother\nalpha\n");
  EXPECT_EQ(find_history(), (FieldHistory{"beta", "gamma", "alpha"}));
  // The next run: the field empty, Up the newest of the file.
  reset_program_state();
  open(collection, 40, 13);
  view_options.remember = 1;
  EXPECT_EQ(field_after({KEY_UP, KEY_UP}),
            (std::vector<std::string>{field("alpha"), field("other")}));
}

// A file that is not a history is passed over line by line, and written
// again whole with the next text.
TEST_F(FindHistoryTest, ABadFileIsPassedOver) {
  mkdir((dir + "/brevadok").c_str(), 0700);
  std::ofstream(history_path(), std::ios::binary)
      << std::string("\x1b[2J\x07\n") << std::string(500, 'x') << "\nkept\n\nbin\x01ary\ntail";
  view_options.remember = 1;
  EXPECT_EQ(field_after({KEY_UP, KEY_UP}),
            (std::vector<std::string>{field("kept"), field("kept")}));
  find("new");
  EXPECT_EQ(file_text(), "kept\nnew\n");
}

}  // namespace
