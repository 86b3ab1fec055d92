// The find history's file: where it is, what of it is read, and that it is
// written whole or not at all.
#include "browser/history_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/index_fixture.h"

namespace {

using Texts = std::vector<std::string>;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The names in a folder, but . and ..
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// Sets an environment variable for the test's length (null: unset).
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvGuard() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  std::string old_;
};

TEST(HistoryFile, PathFromTheEnvironment) {
  const struct {
    const char *state, *home, *path;
  } cases[] = {
      {"/s", "/h", "/s/brevadok/history"},
      {"relative", "/h", "/h/.local/state/brevadok/history"},  // not absolute: not taken
      {"", "/h", "/h/.local/state/brevadok/history"},
      {nullptr, "/h", "/h/.local/state/brevadok/history"},
      {nullptr, nullptr, ""},
      {nullptr, "h", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state ? c.state : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EnvGuard state("XDG_STATE_HOME", c.state), home("HOME", c.home);
    EXPECT_EQ(history_file_path(), c.path);
  }
}

TEST(HistoryFile, NewestLastOneCopyEachAtMostTheMost) {
  Texts t;
  for (const char* s : {"a", "b", "a", "c"}) add_history_text(t, s);
  EXPECT_EQ(t, (Texts{"b", "a", "c"}));
  for (int i = 0; i < 150; ++i) add_history_text(t, std::to_string(i));
  ASSERT_EQ(t.size(), HISTORY_MOST);
  EXPECT_EQ(t.front(), "50");
  EXPECT_EQ(t.back(), "149");
}

class HistoryFileTest : public TempDirTest {
 protected:
  std::string path() const { return dir + "/history"; }
  void put(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
};

// What no find field could hold is passed over: an empty line, one longer
// than the field, control bytes, 7Fh and FFh (which the field refuses), and
// a last line without its line end.
TEST_F(HistoryFileTest, BadLinesAreLeftOut) {
  put("first\n\nsecond\n" + std::string(HISTORY_TEXT_MOST + 1, 'x') + "\n" +
      std::string(HISTORY_TEXT_MOST, 'y') + "\ntab\there\ncr\r\ndel\x7f\nff\xff\n\x80\xfe cp437\n" +
      "first\nno end");
  EXPECT_EQ(read_history_file(path()),
            (Texts{"second", std::string(HISTORY_TEXT_MOST, 'y'), "\x80\xfe cp437", "first"}));
}

TEST_F(HistoryFileTest, TheNewestHundredOfTheFirst64KiB) {
  std::string bytes;
  for (int i = 0; i < 150; ++i) bytes += "t" + std::to_string(i) + "\n";
  put(bytes);
  Texts t = read_history_file(path());
  ASSERT_EQ(t.size(), HISTORY_MOST);
  EXPECT_EQ(t.front(), "t50");
  EXPECT_EQ(t.back(), "t149");
  // 1000 lines of 70 bytes and their line ends: those wholly in the first
  // 65536 bytes are read (923 of them; the 924th is cut).
  bytes.clear();
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    bytes += n + std::string(70 - n.size(), '.') + "\n";
  }
  put(bytes);
  t = read_history_file(path());
  ASSERT_EQ(t.size(), HISTORY_MOST);
  EXPECT_EQ(t.back().substr(0, 4), "922.");
}

// Neither a link nor anything but a regular file is read; a pipe in its
// place does not hold the program up.
TEST_F(HistoryFileTest, OnlyARegularFileIsRead) {
  std::ofstream(dir + "/real") << "secret\n";
  ASSERT_EQ(symlink((dir + "/real").c_str(), path().c_str()), 0);
  EXPECT_TRUE(read_history_file(path()).empty());
  unlink(path().c_str());
  ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
  EXPECT_TRUE(read_history_file(path()).empty());
  unlink(path().c_str());
  ASSERT_EQ(mkdir(path().c_str(), 0700), 0);
  EXPECT_TRUE(read_history_file(path()).empty());
  EXPECT_TRUE(read_history_file(dir + "/missing").empty());
  EXPECT_TRUE(read_history_file("").empty());
}

// The folders are made, the file holds the texts and nothing else is left.
TEST_F(HistoryFileTest, WritesTheWholeFileInNewFolders) {
  const std::string file = dir + "/state/brevadok/history";
  Texts t;
  for (int i = 0; i < 120; ++i) t.push_back("t" + std::to_string(i));
  t.push_back("bad\ttext");
  ASSERT_TRUE(write_history_file(file, t));
  std::string expected;
  for (int i = 20; i < 120; ++i) expected += "t" + std::to_string(i) + "\n";
  EXPECT_EQ(read_all(file), expected);
  struct stat st;
  ASSERT_EQ(stat((dir + "/state/brevadok").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(names_in(dir + "/state/brevadok"), std::vector<std::string>{"history"});
  // Written again: replaced whole.
  ASSERT_TRUE(write_history_file(file, {"one"}));
  EXPECT_EQ(read_all(file), "one\n");
  EXPECT_EQ(read_history_file(file), Texts{"one"});
}

// A file that cannot be written leaves what was there, and no temporary
// file: the folder is a file, or the file's name is a folder's.
TEST_F(HistoryFileTest, AFailedWriteLeavesEverythingAsItWas) {
  std::ofstream(dir + "/plain") << "not a folder\n";
  EXPECT_FALSE(write_history_file(dir + "/plain/history", {"x"}));
  EXPECT_EQ(read_all(dir + "/plain"), "not a folder\n");
  ASSERT_EQ(mkdir(path().c_str(), 0700), 0);
  EXPECT_FALSE(write_history_file(path(), {"x"}));
  std::vector<std::string> names = names_in(dir);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"history", "plain"}));
  EXPECT_FALSE(write_history_file("", {"x"}));
}

}  // namespace
