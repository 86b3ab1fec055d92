// Tests of finding source files by name, in either case and either directory.
#include "collection/source_lookup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "collection/byte_source.h"
#include "index/line_reader.h"
#include "support/index_fixture.h"

namespace {

class SourceLookupTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    set_collection_dir("KORVELTA.NDX");
  }
  void TearDown() override {
    set_collection_dir("KORVELTA.NDX");
    TempDirTest::TearDown();
  }
  static std::string opened(const char* name) { return first_line_of_source(name); }
};

TEST_F(SourceLookupTest, CurrentDirectory) {
  write_file("QSORT.C", "exact\n");
  write_file("lower.c", "lower\n");
  write_file("Qsort2.c", "Qsort2\n");
  write_file("qSort2.c", "qSort2\n");
  write_file("QSORT2.c", "QSORT2\n");
  write_file("qsort.c", "other case\n");
  struct Case {
    const char* name;
    const char* first_line;
  } cases[] = {
      {"QSORT.C", "exact"},    {"qsort.c", "other case"},  // the exact name before any other case
      {"LOWER.C", "lower"},    {"lOwEr.C", "lower"},
      {"qsort2.C", "QSORT2"},  // first in byte order of three
      {"MISSING.C", "<none>"}, {"LOWER.C ", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(opened(c.name), c.first_line) << c.name;
}

TEST_F(SourceLookupTest, IndexDirectoryAfterCurrentDirectory) {
  ASSERT_EQ(mkdir("coll", 0755), 0);
  write_file("coll/A.C", "coll A\n");
  write_file("coll/b.c", "coll b\n");
  write_file("coll/C.C", "coll C\n");
  write_file("c.c", "here c\n");
  struct Case {
    const char* index;
    const char* name;
    const char* first_line;
  } cases[] = {
      {"coll/K.NDX", "A.C", "coll A"},  {"coll/K.NDX", "B.C", "coll b"},
      {"coll/K.NDX", "C.C", "here c"},  // the current directory's other case first
      {"K.NDX", "A.C", "<none>"},       // no directory part: only here
      {"coll//K.NDX", "A.C", "coll A"},
  };
  for (const Case& c : cases) {
    set_collection_dir(c.index);
    EXPECT_EQ(opened(c.name), c.first_line) << c.index << " " << c.name;
  }
  std::string absolute = dir + "/coll/K.NDX";
  set_collection_dir(absolute.c_str());
  EXPECT_EQ(opened("a.c"), "coll A");
}

TEST_F(SourceLookupTest, UnsafeAndOddNamesAreNeverOpened) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  write_file("sub/A.C", "inside sub\n");
  write_file("a\\b", "backslash\n");
  ASSERT_EQ(mkdir("DIR.C", 0755), 0);
  ASSERT_EQ(mkfifo("PIPE.C", 0644), 0);
  ASSERT_EQ(mkfifo("fifo.c", 0644), 0);
  for (const char* name : {"sub/A.C", "./sub/A.C", "a\\b", "A\\B", ".", "..", "", "DIR.C", "dir.c",
                           "PIPE.C", "FIFO.C", "/etc/passwd"}) {
    EXPECT_EQ(opened(name), "<none>") << name;
  }
  set_collection_dir("sub/K.NDX");
  EXPECT_EQ(opened("../sub/A.C"), "<none>");
  EXPECT_EQ(opened("A.C"), "inside sub");
}

// A symbolic link is followed like the file it names: to a regular file
// (also one outside the collection) it opens; to anything else, or to
// nothing, it is not found, and a dangling link of the exact name stops the
// look in that directory.
TEST_F(SourceLookupTest, SymbolicLinksAreFollowed) {
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  write_file("elsewhere/REAL.C", "the real file\n");
  ASSERT_EQ(mkdir("ADIR", 0755), 0);
  ASSERT_EQ(mkfifo("APIPE", 0644), 0);
  ASSERT_EQ(symlink("elsewhere/REAL.C", "LINK.C"), 0);
  ASSERT_EQ(symlink("ADIR", "TODIR.C"), 0);
  ASSERT_EQ(symlink("APIPE", "TOPIPE.C"), 0);
  ASSERT_EQ(symlink("NOWHERE.C", "DANGLE.C"), 0);
  write_file("dangle.c", "other case\n");
  struct Case {
    const char* name;
    const char* first_line;
  } cases[] = {
      {"LINK.C", "the real file"}, {"link.c", "the real file"}, {"TODIR.C", "<none>"},
      {"TOPIPE.C", "<none>"},      {"DANGLE.C", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(opened(c.name), c.first_line) << c.name;
}

TEST_F(SourceLookupTest, DirectoryChangesAreSeen) {
  write_file("first.c", "first\n");
  EXPECT_EQ(opened("FIRST.C"), "first");
  ASSERT_EQ(unlink("first.c"), 0);
  write_file("First.C", "renamed\n");
  EXPECT_EQ(opened("FIRST.C"), "renamed");
  write_file("late.c", "late\n");
  EXPECT_EQ(opened("LATE.C"), "late");
}

// A directory left alone for a while is listed once and its misses are
// trusted; a file added to it afterwards is still found.
TEST_F(SourceLookupTest, FileAddedAfterAMissInAQuietDirectory) {
  write_file("here.c", "here\n");
  const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, ".", long_ago, 0), 0);
  EXPECT_EQ(opened("GONE.C"), "<none>");
  EXPECT_EQ(opened("GONE.C"), "<none>");
  write_file("gone.c", "back\n");
  EXPECT_EQ(opened("GONE.C"), "back");
}

// A directory whose time stamp lies far in the future (a collection
// unpacked with broken dates) is listed like any other: its misses are not
// trusted, and working out how long it has been quiet does not overflow.
TEST_F(SourceLookupTest, DirectoryDatedFarInTheFuture) {
  write_file("far.c", "far\n");
  // As far as the file system stores; ext4 keeps dates up to the year 2446.
  const timespec far_ahead[2] = {{INT64_C(17179869183), 0}, {INT64_C(17179869183), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, ".", far_ahead, 0), 0);
  struct stat st;
  ASSERT_EQ(stat(".", &st), 0);
  // Further ahead than a count of nanoseconds in 64 bits reaches.
  if (st.st_mtim.tv_sec - time(nullptr) < INT64_C(9300000000))
    GTEST_SKIP() << "the file system keeps no such date";
  EXPECT_EQ(opened("FAR.C"), "far");
  EXPECT_EQ(opened("GONE.C"), "<none>");
}

// A directory stands for its index as an archive does: KORVELTA.NDX in any
// case (the first in byte order), else the only regular .NDX in any case.
// A collection named as its directory is looked up there alone: a file
// of the current directory of the same name, in any case, is never read
// instead of the collection's, nor one the collection lacks.
TEST_F(SourceLookupTest, CollectionNamedAsItsDirectoryIsLookedUpThereAlone) {
  ASSERT_EQ(mkdir("coll", 0755), 0);
  write_file("coll/KORVELTA.NDX", "x\n");
  write_file("coll/A.C", "coll A\n");
  write_file("coll/b.c", "coll b\n");
  write_file("A.C", "here A\n");
  write_file("B.C", "here B\n");
  write_file("c.c", "here c\n");
  for (const char* argument : {"coll", "coll/", "./coll"}) {
    ByteSource* index = open_index_bytes(argument);
    ASSERT_NE(index, nullptr) << argument;
    byte_source_close(index);
    EXPECT_EQ(opened("A.C"), "coll A") << argument;
    EXPECT_EQ(opened("B.C"), "coll b") << argument;
    EXPECT_EQ(opened("C.C"), "<none>") << argument;
  }
  // The index file named by its path: the current directory first.
  ByteSource* index = open_index_bytes("coll/KORVELTA.NDX");
  ASSERT_NE(index, nullptr);
  byte_source_close(index);
  EXPECT_EQ(opened("A.C"), "here A");
  EXPECT_EQ(opened("C.C"), "here c");
  set_collection_dir("KORVELTA.NDX");
}

TEST_F(SourceLookupTest, DirectoryIndex) {
  struct Case {
    std::vector<std::string> files;
    const char* shown;  // the index opened, or the reason for none
  } cases[] = {
      {{"korvelta.ndx", "KORVELTA.NDX", "Korvelta.Ndx", "A.NDX"}, "d/KORVELTA.NDX"},
      {{"korvelta.ndx", "A.NDX"}, "d/korvelta.ndx"},
      {{"other.Ndx", "README"}, "d/other.Ndx"},
      {{"B.ndx", "A.NDX"}, "no KORVELTA.NDX or single .NDX in d (2 .NDX files: A.NDX, B.ndx)"},
      {{"c.ndx", "B.ndx", "A.NDX", "README"},
       "no KORVELTA.NDX or single .NDX in d (3 .NDX files: A.NDX, B.ndx, c.ndx)"},
      {{"README", "NDX", ".NDX.C"}, "no KORVELTA.NDX or single .NDX in d"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(system("rm -rf d && mkdir d"), 0);
    for (const std::string& f : c.files) write_file("d/" + f, "x\n");
    ByteSource* index = open_index_bytes("d");
    EXPECT_EQ(index != nullptr ? index_display_name() : index_open_failure(), c.shown);
    byte_source_close(index);
  }
  // A folder or a dangling link named like an index is no index; a link
  // to one is.
  ASSERT_EQ(system("rm -rf d && mkdir -p d/KORVELTA.NDX && ln -s nowhere d/X.NDX && "
                   "echo x > real && ln -s ../real d/Y.NDX"),
            0);
  ByteSource* index = open_index_bytes("d/");
  EXPECT_NE(index, nullptr);
  EXPECT_EQ(index_display_name(), "d/Y.NDX");
  byte_source_close(index);
  EXPECT_EQ(open_index_bytes("missing.ndx"), nullptr);
  EXPECT_EQ(index_open_failure(), "missing.ndx: No such file or directory");
  set_collection_dir("KORVELTA.NDX");
}

// How the look-up found a name, or why it did not: in the current
// directory, then the index file's.
TEST_F(SourceLookupTest, HowANameWasFound) {
  ASSERT_EQ(mkdir("coll", 0755), 0);
  ASSERT_EQ(mkdir("DIR.C", 0755), 0);
  write_file("HERE.C", "here\n");
  write_file("coll/There.c", "there\n");
  write_file("coll/EXACT.C", "exact\n");
  set_collection_dir("coll/KORVELTA.NDX");
  struct Case {
    const char* name;
    SourceMiss miss;
    bool folded;
    const char* entry;
    const char* path;
  } cases[] = {
      {"HERE.C", SOURCE_FOUND, false, "HERE.C", "HERE.C"},
      {"here.c", SOURCE_FOUND, true, "HERE.C", "HERE.C"},
      {"THERE.C", SOURCE_FOUND, true, "There.c", "coll/There.c"},
      {"EXACT.C", SOURCE_FOUND, false, "EXACT.C", "coll/EXACT.C"},
      {"NONE.C", SOURCE_MISSING, false, "", ""},
      {"DIR.C", SOURCE_NOT_REGULAR, false, "DIR.C", "DIR.C"},
      {"a/b", SOURCE_NOT_PLAIN, false, "", ""},
      {"..", SOURCE_NOT_PLAIN, false, "", ""},
  };
  for (const Case& c : cases) {
    SourceFound found;
    ByteSource* file = open_source_found(c.name, &found);
    EXPECT_EQ(file != nullptr, c.miss == SOURCE_FOUND) << c.name;
    byte_source_close(file);
    EXPECT_EQ(found.miss, c.miss) << c.name;
    EXPECT_EQ(found.folded, c.folded) << c.name;
    EXPECT_EQ(found.entry, c.entry) << c.name;
    EXPECT_EQ(found.path, c.path) << c.name;
  }
  EXPECT_EQ(collection_folder_files(), (std::vector<std::string>{"EXACT.C", "There.c"}));
}

}  // namespace
