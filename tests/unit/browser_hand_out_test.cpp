// The V key on the script host: the command the host is asked to run for
// the file the viewer shows, the private copy of an archive member, the
// viewer read again after an editor, and failures on the status row.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/hand_over.h"
#include "browser/hand_out.h"
#include "browser/layout.h"
#include "browser/main_loop.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"
#include "support/zip_fixture.h"

namespace {

// The environment variables the hand-over reads, put back after the test.
class EnvGuard {
 public:
  EnvGuard() {
    for (const char* name : {"VISUAL", "EDITOR", "PAGER", "TMPDIR", "LC_ALL"}) {
      const char* v = getenv(name);
      saved_.push_back({name, v != nullptr ? v : "", v != nullptr});
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    for (const Saved& s : saved_) {
      if (s.set)
        setenv(s.name, s.value.c_str(), 1);
      else
        unsetenv(s.name);
    }
  }

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved_;
};

std::string numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// What the program it ran found: its arguments, and the file's text.
std::vector<std::string> last_argv;
std::string text_seen;
void see_file(const std::vector<std::string>& argv) {
  last_argv = argv;
  std::ifstream in(argv.back(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  text_seen = s.str();
}
void edit_file(const std::vector<std::string>& argv) {
  std::ofstream out(argv.back(), std::ios::binary | std::ios::trunc);
  out << "edited\n";
}

class HandOutTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    hand_out_hook = hand_to_program;
    last_argv.clear();
    text_seen.clear();
  }
  void TearDown() override {
    hand_out_hook = nullptr;
    BrowserTest::TearDown();
  }
  // Queues the keys that open Files line 'entry' in the viewer, then keys.
  void view(int entry, const std::vector<uint16_t>& keys) {
    for (uint16_t k : {KEY_ENTER, KEY_ENTER}) host->push_key(k, KEY_HOLD);
    for (int i = 0; i < entry; ++i) host->push_key(KEY_DOWN, KEY_HOLD);
    host->push_key(KEY_ENTER, KEY_HOLD);
    for (uint16_t k : keys) host->push_key(k, KEY_HOLD);
  }
  // Opens the archive's first file in the viewer and presses V: the
  // program run sees the member's copy (see_file).
  void hand_out_first_member(const char* archive) {
    LoadResult r = try_load_index(archive);
    ASSERT_TRUE(r.ok) << r.message;
    reset_ranges();
    host = std::make_unique<ResizingHost>(80, 25);
    setup_screen();
    host->run_hook = see_file;
    view(0, {});
    press({'v'});
    ASSERT_EQ(host->programs_run.size(), 1u);
  }
  EnvGuard env;
};

const std::vector<SectionSpec> outline = {
    {"S", {{"G", {"* A.C  a", "* -DASH.C  d", "* GONE.C  missing"}}}}};

TEST_F(HandOutTest, EditorAtTheFirstLineShown) {
  write_file("A.C", numbered(100));
  write_file("-DASH.C", "dash\n");
  const struct {
    const char* visual;
    const char* editor;
    int entry;
    std::vector<uint16_t> keys;
    std::vector<std::string> argv;
  } cases[] = {
      {nullptr, nullptr, 0, {}, {"/bin/sh", "-c", "vi \"$@\"", "vi", "+1", "./A.C"}},
      {nullptr, "nano", 0, {KEY_PGDN}, {"/bin/sh", "-c", "nano \"$@\"", "nano", "+23", "./A.C"}},
      {"emacs -nw",
       "nano",
       0,
       {KEY_DOWN},
       {"/bin/sh", "-c", "emacs -nw \"$@\"", "emacs -nw", "+2", "./A.C"}},
      {"", "ed", 1, {}, {"/bin/sh", "-c", "ed \"$@\"", "ed", "+1", "./-DASH.C"}},
  };
  for (const auto& c : cases) {
    if (c.visual != nullptr) setenv("VISUAL", c.visual, 1);
    if (c.editor != nullptr) setenv("EDITOR", c.editor, 1);
    open(build_index(outline));
    view(c.entry, c.keys);
    press({'V'});
    ASSERT_EQ(host->programs_run.size(), 1u) << c.argv[3];
    EXPECT_EQ(host->programs_run[0], c.argv);
    // It went well: the status bar stays.
    EXPECT_NE(host->row_text(25).find("Brevadok"), std::string::npos);
    unsetenv("VISUAL");
    unsetenv("EDITOR");
  }
}

// A line longer than the viewer's 255 characters is stored in pieces: the
// editor is told the file's line, whichever piece of it is at the top.
TEST_F(HandOutTest, EditorAtTheFilesLineNotThePiece) {
  write_file("A.C", std::string(600, 'x') + "\r\n" + numbered(50));
  const struct {
    int downs;
    const char* line;
  } cases[] = {{0, "+1"}, {1, "+1"}, {2, "+1"}, {3, "+2"}, {5, "+4"}};
  for (const auto& c : cases) {
    open(build_index(outline));
    view(0, std::vector<uint16_t>(size_t(c.downs), KEY_DOWN));
    press({'V'});
    ASSERT_EQ(host->programs_run.size(), 1u);
    EXPECT_EQ(host->programs_run[0][4], c.line) << c.downs;
  }
}

// Only in the viewer; in the lists and the notes V does nothing.
TEST_F(HandOutTest, OnlyInTheViewer) {
  write_file("A.C", "a\n");
  open(build_index(outline));
  press({'v', KEY_ENTER, 'V', KEY_ENTER, 'v', KEY_ENTER, KEY_F4, 'V'});
  EXPECT_EQ(host->programs_run.size(), 0u);
  press({KEY_F3, KEY_ENTER, 'v'});
  EXPECT_EQ(host->programs_run.size(), 1u);
}

// After the editor the viewer shows the file as it is now, at the same
// place as far as it still reaches.
TEST_F(HandOutTest, TheViewerFollowsTheEdit) {
  write_file("A.C", numbered(100));
  open(build_index(outline));
  host->run_hook = edit_file;
  view(0, {KEY_PGDN});
  press({'v'});
  const Window& v = window_table[WIN_VIEWER];
  EXPECT_EQ(current_window, WIN_VIEWER);
  ASSERT_EQ(v.count, 1);
  EXPECT_STREQ(v.lines[0], "edited");
  EXPECT_EQ(v.first_visible, 0);
  EXPECT_EQ(v.range_end, 1);
}

// Whatever goes wrong is a message on the status row until the next key.
TEST_F(HandOutTest, FailuresOnTheStatusRow) {
  write_file("A.C", "a\n");
  setenv("EDITOR", "myedit", 1);
  const struct {
    int entry;
    int status;
    const char* message;
  } cases[] = {
      {0, 1 << 8, "Editor myedit ended with status 1"},
      {0, 127 << 8, "Editor myedit: command not found"},
      {0, 126 << 8, "Editor myedit: cannot be run"},
      {0, 9, "Editor myedit ended by signal 9"},
      {0, -1, "Cannot run myedit: no terminal to give to it"},
      {2, 0, "GONE.C: no such file in the collection"},
  };
  for (const auto& c : cases) {
    open(build_index(outline));
    host->program_status = c.status;
    host->program_error = "no terminal to give to it";
    view(c.entry, {});
    std::string status_row;
    host->on_take = [&](pc::BiosKey) { status_row = host->row_text(25); };
    press({'v'});
    // As the next key (Alt-X) comes:
    EXPECT_EQ(status_row.substr(0, 1 + strlen(c.message)), std::string(" ") + c.message);
    EXPECT_EQ(host->programs_run.size(), c.entry == 2 ? 0u : 1u);
    // The next key puts the status bar back.
    press({KEY_DOWN});
    EXPECT_NE(host->row_text(25).find("Brevadok"), std::string::npos) << c.message;
  }
}

// A member of an archive goes to the pager as the viewer's text, in a file
// of its name in a private directory that is gone afterwards.
TEST_F(HandOutTest, ArchiveMemberToThePager) {
  const std::vector<std::pair<std::string, std::string>> members = {
      {"KORVELTA.NDX", build_index(outline)}, {"a.c", "one\r\n\ttwo\n"}};
  write_file("COLL.ZIP", build_zip(members));
  ASSERT_EQ(mkdir("tmp", 0755), 0);
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  for (const char* pager : {static_cast<const char*>(nullptr), "more -d"}) {
    // The text as the locale wants it: the stored bytes, or UTF-8.
    setenv("LC_ALL", pager == nullptr ? "C" : "C.UTF-8", 1);
    if (pager != nullptr) setenv("PAGER", pager, 1);
    ASSERT_NO_FATAL_FAILURE(hand_out_first_member("COLL.ZIP"));
    const std::string name = pager != nullptr ? pager : "less";
    ASSERT_EQ(last_argv.size(), 6u);
    EXPECT_EQ(last_argv[2], name + " \"$@\"");
    EXPECT_EQ(last_argv[4], "+1");
    EXPECT_EQ(last_argv[5].substr(0, dir.size() + 14), dir + "/tmp/brevadok-");
    EXPECT_EQ(last_argv[5].substr(last_argv[5].size() - 4), "/a.c");
    EXPECT_EQ(text_seen, pager == nullptr ? "one\n\ttwo\n" : "one\n\u25CBtwo\n");
    // What the host removes if the program ends while the pager runs.
    const std::string copy_dir = last_argv[5].substr(0, last_argv[5].size() - 4);
    EXPECT_EQ(host->leftovers_given.back(), (std::vector<std::string>{last_argv[5], copy_dir}));
    struct stat st;
    EXPECT_NE(stat(last_argv[5].c_str(), &st), 0);
    EXPECT_EQ(rmdir((dir + "/tmp").c_str()), 0) << "something left in the private directory";
    ASSERT_EQ(mkdir("tmp", 0755), 0);
  }
}

// The member's copy holds the file's lines, a long one in one line as in
// the file, so that the pager's line numbers are the editor's.
TEST_F(HandOutTest, MemberCopyJoinsThePieces) {
  const std::string wide(300, 'w');
  const std::vector<std::pair<std::string, std::string>> members = {
      {"KORVELTA.NDX", build_index(outline)}, {"a.c", wide + "\r\nnext\r\n"}};
  write_file("COLL.ZIP", build_zip(members));
  ASSERT_EQ(mkdir("tmp", 0755), 0);
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  setenv("LC_ALL", "C", 1);
  ASSERT_NO_FATAL_FAILURE(hand_out_first_member("COLL.ZIP"));
  EXPECT_EQ(text_seen, wide + "\nnext\n");
}

}  // namespace
