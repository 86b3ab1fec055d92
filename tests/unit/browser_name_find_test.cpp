// Screen tests of finding a name (Ctrl-S in Sections, Groups and Files):
// the bars moved as the name is typed, over the whole outline, description
// lines selecting their entry, the next one, Enter and Esc, and the groups
// a "Files deleted" group drops, which are not there to be found.
#include <gtest/gtest.h>

#include <string>

#include "browser/name_find.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"

namespace {

constexpr uint16_t KEY_CTRL_S = 0x0013;

// Sections: 0 Strings, 1 Old stuff (its only group dropped, and the one
// after it in the section not loaded), 2 Disks. Groups: 0 Reversing, 1
// Counting, 2 Format, 3 Copying. Files: 0 STRREV.C, 1 its description,
// 2 ROT13.C, 3 WORDCNT.C, 4 FORMAT.C, 5 its description, 6 FDISK.C, 7
// DISKCOPY.C.
const std::string collection = build_index({
    {"Strings",
     {{"Reversing",
       {"* STRREV.C    Reverse a string", "   Walks from both ends",
        "* ROT13.C     Rotate letters"}},
      {"Counting", {"* WORDCNT.C   Count words"}}}},
    {"Old stuff", {{"Files deleted", {"* OLDFMT.C    the old format"}}, {"Lost", {"* LOST.C"}}}},
    {"Disks",
     {{"Format",
       {"* FORMAT.C    Formats a disk", "   checks the drive letter first",
        "* FDISK.C     Partitions"}},
      {"Copying", {"* DISKCOPY.C  Copies a drive"}}}},
});

class NameFindTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    open(collection, 80, 25);
    ASSERT_EQ(window_table[WIN_FILES].count, 8);
    ASSERT_EQ(window_table[WIN_GROUPS].count, 4);
  }
  // The cursors of Sections, Groups and Files, the focus, and the ranges
  // of Groups and Files.
  static std::string bars() {
    const Window* w = window_table;
    return std::to_string(w[0].cursor) + " " + std::to_string(w[1].cursor) + " " +
           std::to_string(w[2].cursor) + " focus " + std::to_string(current_window) + " [" +
           std::to_string(w[1].range_start) + "," + std::to_string(w[1].range_end) + ") [" +
           std::to_string(w[2].range_start) + "," + std::to_string(w[2].range_end) + ")";
  }
  // Ctrl-S, the name, then the keys (the last of them Enter or Esc): the
  // bars after each key of the name and of then, and the status row.
  struct Seen {
    std::string bars, status;
  };
  std::vector<Seen> find(const char* name, std::initializer_list<uint16_t> then) {
    std::vector<Seen> seen;
    host->on_take = [&](pc::BiosKey) { seen.push_back({bars(), host->row_text(25)}); };
    host->push_key(KEY_CTRL_S, KEY_HOLD);
    type(name);
    press(then);
    host->on_take = nullptr;
    // Each key is taken before it acts: what the one before it did.
    seen.erase(seen.begin(), seen.begin() + 2);
    return seen;
  }
  static std::vector<std::string> bars_of(const std::vector<Seen>& seen) {
    std::vector<std::string> out;
    for (const Seen& s : seen) out.push_back(s.bars);
    return out;
  }
};

// From Files, any file of the collection: the bars of Sections and Groups
// go to the lines that own it; Enter keeps the place.
TEST_F(NameFindTest, AFileAnywhere) {
  press({KEY_F3});
  find("format", {KEY_ENTER});
  EXPECT_EQ(bars(), "2 2 4 focus 2 [2,4) [4,7)");
  // The next turn shows it: the bar of Files on FORMAT.C and its description.
  EXPECT_EQ(host->row_text(16), "║ * FORMAT.C    Formats a disk" + std::string(49, ' ') + "║");
  EXPECT_EQ(host->attr_at(3, 16), 0x70);
  EXPECT_EQ(host->attr_at(3, 17), 0x70);
  EXPECT_EQ(host->attr_at(3, 18), 0x17);
  EXPECT_EQ(host->attr_at(3, 4), 0x2F);  // Disks marked in Sections
}

// As it is typed: each character from the entry found so far; Backspace
// keeps it while it holds the text, and an empty field is where it began.
TEST_F(NameFindTest, AsItIsTyped) {
  press({KEY_F3});
  const std::string start = bars();
  const std::string wordcnt = "0 1 3 focus 2 [0,2) [3,4)";
  EXPECT_EQ(bars_of(find("wor", {KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_ENTER})),
            (std::vector<std::string>{"0 0 0 focus 2 [0,2) [0,3)",  // "w": Walks, STRREV.C's
                                      wordcnt,                      // "wo": WORDCNT.C
                                      wordcnt, wordcnt, wordcnt, start, start}));
}

// A match in a description line selects its entry; Ctrl-S again the next
// entry that holds the name, after the last the first again; the status
// row says when nothing holds it, and the bars stay.
TEST_F(NameFindTest, DescriptionsAndTheNext) {
  press({KEY_F3});
  const std::vector<Seen> seen = find("drive", {KEY_CTRL_S, KEY_CTRL_S, 'x', KEY_ENTER});
  ASSERT_EQ(seen.size(), 9u);
  const std::string format = "2 2 4 focus 2 [2,4) [4,7)";
  EXPECT_EQ(seen[4].bars, format);                       // in its description
  EXPECT_EQ(seen[5].bars, "2 3 7 focus 2 [2,4) [7,8)");  // Ctrl-S: DISKCOPY.C
  EXPECT_EQ(seen[6].bars, format);                       // and round to FORMAT.C
  EXPECT_EQ(seen[7].bars, format);                       // "drivex": none
  EXPECT_EQ(seen[6].status, " Name: drive" + std::string(68, ' '));
  EXPECT_EQ(seen[7].status, " Name: drivex (not found)" + std::string(55, ' '));
  EXPECT_EQ(bars(), format);
  EXPECT_EQ(host->row_text(25).substr(0, 10), " Brevadok ");
}

// Esc: every bar, range and view where the find began.
TEST_F(NameFindTest, EscGoesBack) {
  press({KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_F3});
  const std::string start = bars();
  const std::string screen = host->dump();
  find("fdisk", {KEY_ESC});
  EXPECT_EQ(bars(), start);
  EXPECT_EQ(host->dump(), screen);
}

// In Sections and Groups the titles; the windows below follow.
TEST_F(NameFindTest, TitlesInSectionsAndGroups) {
  find("DISK", {KEY_ENTER});
  EXPECT_EQ(bars(), "2 2 4 focus 0 [2,4) [4,7)");
  press({KEY_F2, KEY_HOME});
  find("copy", {KEY_ENTER});
  EXPECT_EQ(bars(), "2 3 7 focus 1 [2,4) [7,8)");
  // Past the section whose run of groups is empty: Format is Disks' group.
  press({KEY_F1, KEY_HOME, KEY_F2});
  find("form", {KEY_ENTER});
  EXPECT_EQ(bars(), "2 2 4 focus 1 [2,4) [4,7)");
  // A section without groups: as Down to it shows it.
  press({KEY_F1, KEY_HOME, KEY_DOWN});
  const std::string old = bars();
  EXPECT_EQ(old.substr(0, 1), "1");
  press({KEY_END});
  find("old", {KEY_ENTER});
  EXPECT_EQ(bars(), old);
}

// What a "Files deleted" group drops is not there: not its title, not
// its files, not the group after it in the section.
TEST_F(NameFindTest, DroppedGroupsAreNotFound) {
  for (int16_t w : {WIN_SECTIONS, WIN_GROUPS, WIN_FILES})
    for (const char* name : {"deleted", "oldfmt", "lost"}) {
      SCOPED_TRACE(std::to_string(w) + name);
      EXPECT_EQ(find_name_from(w, 0, name), -1);
    }
  press({KEY_F3});
  const std::string start = bars();
  find("lost", {KEY_ENTER});
  EXPECT_EQ(bars(), start);
}

// Ctrl-S in an empty field takes the last name; in the viewer and Notes
// it does nothing; letters alone keep their meanings.
TEST_F(NameFindTest, TheLastNameAndOtherWindows) {
  press({KEY_F3});
  find("fdisk", {KEY_ENTER});
  press({KEY_HOME});
  EXPECT_EQ(bars(), "2 2 4 focus 2 [2,4) [4,7)");
  find("", {KEY_CTRL_S, KEY_ENTER});
  EXPECT_EQ(bars(), "2 2 6 focus 2 [2,4) [4,7)");
  write_file("FDISK.C", "text\n");
  press({KEY_ENTER});
  ASSERT_EQ(current_window, WIN_VIEWER);
  const std::string screen = host->dump();
  press({KEY_CTRL_S, 'z'});  // a letter with no meaning
  EXPECT_EQ(host->dump(), screen);
  EXPECT_EQ(current_window, WIN_VIEWER);
}

// A description line that opens a group's list belongs, by the loader's
// rule, to the last file line of a group before it: found, it stands for
// itself in its own group.
TEST_F(NameFindTest, ADescriptionThatOpensAGroup) {
  open(build_index(
           {{"S", {{"A", {"* ONE.C   one"}}, {"B", {"   an orphan note", "* TWO.C   two"}}}}}),
       80, 25);
  ASSERT_EQ(window_table[WIN_FILES].owner[1], 0);
  press({KEY_F3});
  find("orphan", {KEY_ENTER});
  EXPECT_EQ(bars(), "0 1 1 focus 2 [0,2) [1,3)");
  find("one", {KEY_ENTER});
  EXPECT_EQ(bars(), "0 0 0 focus 2 [0,2) [0,1)");
}

}  // namespace
