#pragma once
// Screen tests of the browser: a collection in a temporary directory, a
// script host screen set up as the program sets it up, and keys run through
// the real key loop.
//
//   class MyTest : public BrowserTest {};
//   TEST_F(MyTest, Opens) {
//     open(build_index({{"Sec", {{"Grp", {"* A.C  a file"}}}}}), 80, 25);
//     write_file("A.C", "int a;\n");
//     press({KEY_ENTER, KEY_ENTER, KEY_ENTER});
//     EXPECT_EQ(current_window, WIN_VIEWER);
//   }
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "script_host/script_host.h"
#include "support/index_fixture.h"
#include "support/screen_globals.h"

struct GroupSpec {
  std::string title;
  std::vector<std::string> files;  // file and description lines, as in the index
};
struct SectionSpec {
  std::string title;
  std::vector<GroupSpec> groups;
};

// An index: the two header lines, the notes start line with these notes
// lines, and the sections with their groups and file lists.
std::string build_index(const std::vector<SectionSpec>& sections,
                        const std::vector<std::string>& notes = {});

// The script host of the screen tests: it also shows the test each key as
// the program takes it.
class ResizingHost : public pc::ScriptHost {
 public:
  using pc::ScriptHost::ScriptHost;
  // A resize, applied when the program takes its key (ScriptHost::resize);
  // hold_polls as for push_raw: the resize comes in the middle of a search.
  void push_resize(int cols, int rows, int hold_polls = 0) { resize(cols, rows, hold_polls); }
  pc::BiosKey take_key() override;
  // Called with each key as the program takes it, before it acts on it.
  std::function<void(pc::BiosKey)> on_take;
};

class BrowserTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the index, resets the ranges and sets the screen up at cols x rows.
  void open(const std::string& index, int cols = 80, int rows = 25);
  // Runs the key loop over these keys and then Alt-X.
  void press(std::initializer_list<uint16_t> keys);
  // Queues the characters of a text, each as a key, for the next press.
  void type(const char* text);
  // Opens Files line k in the viewer from the first screen (the first
  // section's first group).
  void open_file(int k);

  // Polls for which each key of press and type stays unseen: more than a
  // search of a small collection makes.
  static constexpr int KEY_HOLD = 1000;

  // One row of the screen as the host dumps it: its text and its attributes.
  std::string row_dump(int row) const;
  // Rows from..to of the dump.
  std::string rows_dump(int from, int to) const;

  std::unique_ptr<ResizingHost> host;

 private:
};

// Checks the window invariants of the table: every range inside its lines,
// and for the list windows the cursor inside the range and the view.
::testing::AssertionResult windows_consistent();
