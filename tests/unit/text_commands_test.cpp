// The text commands run in the test's process over collections written by
// the tests: their output, exactly, and their exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "collection/byte_source.h"
#include "index/index_loader.h"
#include "support/browser_fixture.h"
#include "support/index_fixture.h"
#include "support/text_out_capture.h"
#include "support/zip_fixture.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

namespace {

class TextCommandsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    capture_.emplace();
  }
  void TearDown() override {
    capture_.reset();
    TempDirTest::TearDown();
  }
  static void utf8() { setenv("LC_ALL", "C.UTF-8", 1); }

  static Ran run(std::vector<std::string> args) { return run_text(std::move(args)); }

 private:
  std::optional<TextOutCapture> capture_;
};

std::string collection_index() {
  return build_index({{"Sorting",
                       {{"Quick", {"* QSORT.C   quick", "   Works in place.", "+ qsort2.c  two"}},
                        {"Files deleted", {"* OLD.C   gone"}}}},
                      {"Text", {{"Case", {"* UPPER.C   upper", "* MISSING.C  none"}}}}});
}

void write_collection() {
  write_file("KORVELTA.NDX", collection_index());
  write_file("QSORT.C", "int a;\nint aaaa;\r\n\tprint(int_t);\n");
  write_file("QSORT2.C", "no match here\nINT upper\n");
  write_file("UPPER.C", "x\x1Aint after the end\n");
}

TEST_F(TextCommandsTest, GrepLinesCountsAndNames) {
  write_collection();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {{"--grep", "int"}, 0, "QSORT.C:1:int a;\nQSORT.C:2:int aaaa;\nQSORT.C:3:\tprint(int_t);\n"},
      {{"--grep", "-w", "int"}, 0, "QSORT.C:1:int a;\nQSORT.C:2:int aaaa;\n"},
      {{"--grep", "-i", "INT"},
       0,
       "QSORT.C:1:int a;\nQSORT.C:2:int aaaa;\nQSORT.C:3:\tprint(int_t);\nqsort2.c:2:INT upper\n"},
      {{"--grep", "-c", "-i", "int"}, 0, "QSORT.C:3\nqsort2.c:1\n"},
      {{"--grep", "-l", "-i", "int"}, 0, "QSORT.C\nqsort2.c\n"},
      {{"--grep", "-lc", "-i", "int"}, 0, "QSORT.C\nqsort2.c\n"},
      {{"--grep", "after"}, 1, ""},  // after a Ctrl-Z: not in the text
      {{"--grep", "gone"}, 1, ""},   // only in the index
      {{"--grep", "aa", "KORVELTA.NDX"}, 0, "QSORT.C:2:int aaaa;\n"},
      {{"--grep", "Works"}, 1, ""},
  };
  for (const auto& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
  }
}

// --scope=WHERE: the section's, group's or file's lines of the outline only.
TEST_F(TextCommandsTest, GrepInAScope) {
  write_collection();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {{"--grep", "x", "--scope=section:1"}, 1, ""},
      {{"--grep", "x", "--scope=section:2"}, 0, "UPPER.C:1:x\n"},
      {{"--grep", "-i", "--scope=group:1", "int"},
       0,
       "QSORT.C:1:int a;\nQSORT.C:2:int aaaa;\nQSORT.C:3:\tprint(int_t);\nqsort2.c:2:INT upper\n"},
      {{"--grep", "-i", "int", "--scope=group:2"}, 1, ""},
      {{"--grep", "-i", "int", "--scope=file:qsort.c"},
       0,
       "QSORT.C:1:int a;\nQSORT.C:2:int aaaa;\nQSORT.C:3:\tprint(int_t);\n"},
      {{"--grep", "-i", "int", "--scope=file:QSORT2.C"}, 0, "qsort2.c:2:INT upper\n"},
      {{"--grep", "-c", "-i", "int", "--scope=file:QSORT2.C"}, 0, "qsort2.c:1\n"},
      // Places that are not there.
      {{"--grep", "int", "--scope=section:3"}, 2, ""},
      {{"--grep", "int", "--scope=group:0"}, 2, ""},
      {{"--grep", "int", "--scope=file:NOPE.C"}, 2, ""},
  };
  for (const auto& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_EQ(r.out, c.out) << c.args.back();
  }
}

// A line longer than a stored line is stored in pieces: each piece that
// holds a match is a line of the output with the file's line number, and
// -c counts the file's line once.
TEST_F(TextCommandsTest, GrepCountsTheFilesLines) {
  write_file("KORVELTA.NDX", build_index({{"S", {{"G", {"* LONG.C  long", "* EDGE.C  edge"}}}}}));
  const std::string piece(255, 'x');
  // Line 2 in three pieces: two of x, then "x z y". A line of 255
  // characters is stored as itself and the empty piece of its line feed.
  write_file("LONG.C", "y one\r\n" + piece + piece + "x z y\r\nafter y\r\n");
  write_file("EDGE.C", piece + "\n" + "y last\n");
  const std::string x_lines =
      "LONG.C:2:" + piece + "\nLONG.C:2:" + piece + "\nLONG.C:2:x z y\nEDGE.C:1:" + piece + "\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--grep", "y"}, "LONG.C:1:y one\nLONG.C:2:x z y\nLONG.C:3:after y\nEDGE.C:2:y last\n"},
      {{"--grep", "x"}, x_lines},
      {{"--grep", "-c", "x"}, "LONG.C:1\nEDGE.C:1\n"},
      {{"--grep", "-c", "y"}, "LONG.C:3\nEDGE.C:1\n"},
  };
  for (const auto& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, 0) << c.args.back();
    EXPECT_EQ(r.out, c.out) << c.args[1] << " " << c.args.back();
  }
}

// The first write that fails ends the search: one message, status 2, and
// the files after the output's first buffer are not read.
TEST_F(TextCommandsTest, GrepStopsAtTheFirstWriteError) {
  std::vector<std::string> lines;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "a hit on line " + std::to_string(i) + "\r\n";
  for (int i = 0; i < 300; ++i) {
    const std::string name = "F" + std::to_string(i) + ".C";
    lines.push_back("* " + name + "  a file");
    write_file(name, text);
  }
  write_file("KORVELTA.NDX", build_index({{"S", {{"G", lines}}}}));
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  FILE* err = tmpfile();
  ASSERT_NE(err, nullptr);
  fflush(stdout);
  fflush(stderr);
  const int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
  dup2(full, STDOUT_FILENO);
  dup2(fileno(err), STDERR_FILENO);
  out_to_buffer_for_test = false;
  const unsigned long opened = byte_source_counts().files_opened;
  const Ran r = run({"--grep", "hit"});
  const unsigned long read = byte_source_counts().files_opened - opened;
  out_to_buffer_for_test = true;
  fflush(stderr);
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  close(saved_out);
  close(saved_err);
  close(full);
  std::string message(200, '\0');
  rewind(err);
  message.resize(fread(message.data(), 1, message.size(), err));
  fclose(err);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(message, "brevadok: write error: " + std::string(strerror(ENOSPC)) + "\n");
  // The 64 KiB buffer fills within a few files; the read-ahead is at most
  // 64 files beyond the one the search takes.
  EXPECT_LT(read, 100u);
}

TEST_F(TextCommandsTest, GrepColoursEveryMatchedCharacter) {
  write_file("KORVELTA.NDX", build_index({{"S", {{"G", {"* A.C  a"}}}}}));
  write_file("A.C", "xaaaay aa\n");
  const Ran r = run({"--grep", "--color=always", "aa"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "\033[35mA.C\033[m\033[36m:\033[m\033[32m1\033[m\033[36m:\033[mx\033[01;31maaaa\033[my "
            "\033[01;31maa\033[m\n");
  // auto: the output of the test is no terminal.
  EXPECT_EQ(run({"--grep", "--color=auto", "aa"}).out, "A.C:1:xaaaay aa\n");
}

// In a UTF-8 locale the text as the screen shows it, and the text to find
// as typed there.
TEST_F(TextCommandsTest, GrepInUtf8) {
  write_file("KORVELTA.NDX", build_index({{"S", {{"G", {"* \x8E.C  a"}}}}}));
  write_file("\x8E.C", "\x84rger\tund \xC9\xCD\n");
  utf8();
  const Ran r = run({"--grep", "\u00E4rger"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\u00C4.C:1:\u00E4rger\u25CBund \u2554\u2550\n");
  EXPECT_EQ(run({"--grep", "\u20AC"}).status, 2);
}

TEST_F(TextCommandsTest, GrepTextLimits) {
  write_collection();
  EXPECT_EQ(run({"--grep", ""}).status, 2);
  EXPECT_EQ(run({"--grep", std::string(73, 'a')}).status, 2);
  EXPECT_EQ(run({"--grep", std::string(72, 'a')}).status, 1);
}

TEST_F(TextCommandsTest, CatAsTheViewerHoldsIt) {
  std::string long_file;
  for (int i = 1; i <= 4100; ++i) long_file += "line " + std::to_string(i) + "\n";
  write_file("KORVELTA.NDX", build_index({{"S", {{"G", {"* A.C  a"}}}}}));
  write_file("A.C", "one\r\n\ttwo\x84\n" + std::string(300, 'x') + "\nlast\x1Agone\n");
  write_file("LONG.TXT", long_file);
  Ran r = run({"--cat", "A.C"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "one\n\ttwo\x84\n" + std::string(255, 'x') + "\n" + std::string(45, 'x') + "\nlast\n");
  // The look-up's rules: any case, and a file the index does not name.
  EXPECT_EQ(run({"--cat", "a.c"}).out, r.out);
  r = run({"--cat", "long.txt"});
  EXPECT_EQ(r.out.substr(r.out.size() - 33), "line 4095\n*** File truncated ***\n");
  r = run({"--cat", "--raw", "A.C"});
  EXPECT_EQ(r.out, "one\r\n\ttwo\x84\n" + std::string(300, 'x') + "\nlast\x1Agone\n");
  utf8();
  EXPECT_EQ(run({"--cat", "A.C"}).out.substr(0, 13), "one\n\u25CBtwo\u00E4\n");
  EXPECT_EQ(run({"--cat", "--raw", "A.C"}).out.substr(0, 11), "one\r\n\ttwo\x84\n");
  for (const char* name : {"B.C", "../A.C", ".", "sub"}) {
    mkdir("sub", 0755);
    r = run({"--cat", name});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.out, "") << name;
  }
}

TEST_F(TextCommandsTest, CatFromAnArchive) {
  const std::vector<std::pair<std::string, std::string>> members = {
      {"KORVELTA.NDX", build_index({{"S", {{"G", {"* A.C  a"}}}}})},
      {"A.C", "from the archive\r\n"}};
  write_file("COLL.ZIP", build_zip(members));
  EXPECT_EQ(run({"--cat", "a.c", "COLL.ZIP"}).out, "from the archive\n");
  EXPECT_EQ(run({"--grep", "archive", "COLL.ZIP"}).out, "A.C:1:from the archive\n");
  EXPECT_EQ(run({"--list", "COLL.ZIP"}).out, "S\n  G\n    * A.C  a\n");
}

TEST_F(TextCommandsTest, ListTheOutline) {
  write_collection();
  const Ran r = run({"--list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Sorting\n"
            "  Quick\n"
            "    * QSORT.C   quick\n"
            "       Works in place.\n"
            "    + qsort2.c  two\n"
            "Text\n"
            "  Case\n"
            "    * UPPER.C   upper\n"
            "    * MISSING.C  none\n");
  ASSERT_EQ(mkdir("coll", 0755), 0);
  ASSERT_EQ(rename("KORVELTA.NDX", "coll/other.ndx"), 0);
  EXPECT_EQ(run({"--list", "coll"}).out, r.out);
}

}  // namespace

namespace {

// A collection in a ZIP archive with a damaged member (its CRC changed:
// its lines, then the marker) and an encrypted one beside a good one.
void write_troubled_zip() {
  const std::string index = build_index({{"S", {{"G", {"* A.C  a", "* B.C  b", "* E.C  e"}}}}});
  const std::vector<ZipMemberSpec> members = {{"KORVELTA.NDX", index},
                                              {"A.C", "a Damaged archive line\n"},
                                              {"B.C", "b one\nb Damaged two\n", false},
                                              {"E.C", "secret Damaged\n", true, 0100644, true}};
  write_file("COLL.ZIP", build_zip_with_bad_crc(members, "B.C"));
}

}  // namespace

// --grep and --cat name each member that could not be read in full on
// standard error and exit 2, as grep does after an error; -s keeps the
// messages back, not the status. The damaged member's marker is no text of
// the file: --grep never matches it.
TEST_F(TextCommandsTest, DamagedAndUnreadableMembers) {
  write_troubled_zip();
  const std::string damaged =
      ": a damaged archive member (its data fail their check, are cut short or out of reach): "
      "read up to the damage\n";
  const std::string encrypted = "brevadok: E.C: the member is encrypted\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--grep", "Damaged", "COLL.ZIP"},
       2,
       "A.C:1:a Damaged archive line\nB.C:2:b Damaged two\n",
       "brevadok: B.C" + damaged + encrypted},
      {{"--grep", "Damaged archive member", "COLL.ZIP"},
       2,
       "",
       "brevadok: B.C" + damaged + encrypted},
      {{"--grep", "-s", "Damaged", "COLL.ZIP"},
       2,
       "A.C:1:a Damaged archive line\nB.C:2:b Damaged two\n",
       ""},
      {{"--grep", "-ls", "one", "COLL.ZIP"}, 2, "B.C\n", ""},
      {{"--cat", "B.C", "COLL.ZIP"},
       2,
       "b one\nb Damaged two\n*** Damaged archive member ***\n",
       "brevadok: B.C" + damaged},
      {{"--cat", "-s", "B.C", "COLL.ZIP"},
       2,
       "b one\nb Damaged two\n*** Damaged archive member ***\n",
       ""},
      {{"--cat", "--raw", "B.C", "COLL.ZIP"},
       2,
       "b one\nb Damaged two\n",
       "brevadok: B.C" + damaged},
      {{"--cat", "E.C", "COLL.ZIP"}, 2, "", encrypted},
      {{"--cat", "-s", "E.C", "COLL.ZIP"}, 2, "", ""},
      {{"--cat", "-s", "NONE.C", "COLL.ZIP"}, 1, "", ""},
      {{"--cat", "A.C", "COLL.ZIP"}, 0, "a Damaged archive line\n", ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const Ran r = run(c.args);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(err, c.err) << c.args[0] << " " << c.args[1];
  }
}
