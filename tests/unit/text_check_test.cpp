// --check: each kind of finding, at its index line, in line order, in a
// directory and in an archive; and the loader's limits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "index/index_loader.h"
#include "support/index_fixture.h"
#include "support/libarchive_fixture.h"
#include "support/zip_fixture.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

namespace {

struct Ran {
  int status;
  std::string out;
};

class TextCheckTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    out_to_buffer_for_test = true;
  }
  void TearDown() override {
    out_take_for_test();
    out_to_buffer_for_test = false;
    TempDirTest::TearDown();
  }
  static Ran check(const char* collection = nullptr) {
    release_index();
    std::vector<const char*> args{"brevadok", "--check"};
    if (collection != nullptr) args.push_back(collection);
    int status = -1;
    EXPECT_TRUE(run_text_command(int(args.size()), const_cast<char**>(args.data()), &status));
    return {status, out_take_for_test()};
  }
};

std::string lines_text(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

std::string many(int n, const std::string& line) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

TEST_F(TextCheckTest, EveryKindOfFinding) {
  const std::vector<std::string> index = {
      "| +++ T",                     // 1
      "| ~~~ S",                     // 2
      "|NOTES:",                     // 3
      "| " + std::string(300, 'n'),  // 4: cut; its second piece ends the notes
      "",                            // 5
      "/***/",                       // 6
      "   Sec",                      // 7
      "/***/",                       // 8
      "/===/",                       // 9
      "   Grp",                      // 10
      "/===/",                       // 11
      "* GOOD.C     fine",           // 12
      "* MISSING.C  gone",           // 13
      "* qsort.c    case",           // 14
      "* SUB        a directory",    // 15
      "* A/B.C      a slash",        // 16
      "* ..         dots",           // 17
      "* LONG.C     long",           // 18
      "   A description line.",      // 19
      "/===/",                       // 20
      "   Files deleted (old)",      // 21
      "/===/",                       // 22
      "* OLD.C  a",                  // 23
      "* OLD2.C b",                  // 24
      "/===/",                       // 25
      "   After the deleted one",    // 26
      "/===/",                       // 27
      "* LOST.C",                    // 28
      "/***/",                       // 29
      "   Sec2",                     // 30
      "/***/",                       // 31
      "/***/",                       // 32: skipped
      "   Sec3",                     // 33
      "/***/",                       // 34
      "/===/",                       // 35
      "   G2",                       // 36
      "/===/",                       // 37
      "* GOOD.C  again",             // 38
  };
  write_file("KORVELTA.NDX", lines_text(index));
  for (const char* name : {"GOOD.C", "QSORT.C", "EXTRA.C", "OLD.C", "LOST.C"})
    write_file(name, "text\n");
  write_file("LONG.C", many(5000, "x"));
  ASSERT_EQ(mkdir("SUB", 0755), 0);
  const Ran r = check();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "KORVELTA.NDX:4: a line of 302 characters, read as 2 lines of at most 255\n"
            "KORVELTA.NDX:13: \"MISSING.C\": no such file in the collection\n"
            "KORVELTA.NDX:14: \"qsort.c\": found only without regard to case, as \"QSORT.C\"\n"
            "KORVELTA.NDX:15: \"SUB\": not a regular file\n"
            "KORVELTA.NDX:16: \"A/B.C\": never looked up: a name with '/', or \".\" or \"..\" "
            "(also as part of a path with '\\')\n"
            "KORVELTA.NDX:17: \"..\": never looked up: a name with '/', or \".\" or \"..\" "
            "(also as part of a path with '\\')\n"
            "KORVELTA.NDX:18: \"LONG.C\": 5000 lines; the viewer shows the first 4095\n"
            "KORVELTA.NDX:20: group \"Files deleted (old)\" dropped (a title that begins \"Files "
            "deleted\"), with 2 file lines\n"
            "KORVELTA.NDX:25: group not loaded, nor any after it up to the next section: it "
            "follows the \"Files deleted\" group of line 20 in the same section\n"
            "KORVELTA.NDX:32: section header skipped: the section above it has no group yet, and "
            "the groups after it are loaded into that section\n"
            "KORVELTA.NDX: \"EXTRA.C\": no file line names it\n"
            "KORVELTA.NDX: \"LOST.C\": no file line names it\n"
            "KORVELTA.NDX: \"OLD.C\": no file line names it\n");
}

TEST_F(TextCheckTest, NothingToReport) {
  write_file("KORVELTA.NDX", index_with_body("\n/***/\n S\n/***/\n/===/\n G\n/===/\n"
                                             "* A.C  a\n   about A\n* B.C  b\n"));
  write_file("A.C", many(4095, "a"));  // the marker, but no line lost
  write_file("B.C", "");
  const Ran r = check();
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
}

// Each limit ends loading; what follows is reported once, if it holds any
// text, at its first line.
TEST_F(TextCheckTest, Limits) {
  const std::string head = "| +++ T\n| ~~~ S\n|NOTES:\n";              // 3 lines
  const std::string block = "\n/***/\n S\n/***/\n/===/\n G\n/===/\n";  // lines 4 to 10
  write_file("F.C", "f\n");
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {head + block + many(2050, "* F.C  x"),
       "KORVELTA.NDX:2059: not loaded: the index holds at most 2048 file and description lines, "
       "reached on line 2058; lines 2059 to 2060 are never read\n"},
      {head + block + many(2048, "* F.C  x") + "\n\n", ""},
      {head + many(300, "| note") + block + "* F.C  x\n",
       "KORVELTA.NDX:256: 48 notes lines dropped from here on: the notes hold at most 256 lines\n"},
  };
  std::string groups = head + "\n/***/\n S\n/***/\n";  // 7 lines
  for (int g = 0; g < 257; ++g) groups += "/===/\n G\n/===/\n* F.C  x\n";
  // The 256th group's list ends on line 7 + 4 * 256 + 1 with the next group's delimiter.
  cases[1].want = "";
  const std::string groups_want =
      "KORVELTA.NDX:1032: not loaded: the index holds at most 256 groups, reached on line 1032; "
      "lines 1032 to 1035 are never read\n";
  std::string sections = head;
  for (int s = 0; s < 65; ++s) sections += "/***/\n S\n/***/\n/===/\n G\n/===/\n* F.C  x\n";
  const std::string sections_want =
      "KORVELTA.NDX:452: not loaded: the index holds at most 64 sections, reached on line 452; "
      "lines 452 to 458 are never read\n";
  for (const Case& c : cases) {
    write_file("KORVELTA.NDX", c.text);
    EXPECT_EQ(check().out, c.want);
  }
  write_file("KORVELTA.NDX", groups);
  EXPECT_EQ(check().out, groups_want);
  write_file("KORVELTA.NDX", sections);
  EXPECT_EQ(check().out, sections_want);
}

TEST_F(TextCheckTest, InAnArchiveAndADirectory) {
  const std::string index =
      index_with_body("\n/***/\n S\n/***/\n/===/\n G\n/===/\n* A.C  a\n* b.c  b\n* D  a link\n");
  std::vector<ZipMemberSpec> members = {
      {"dos/KORVELTA.NDX", index}, {"dos/A.C", "a\n"},
      {"dos/B.C", "b\n"},          {"dos/D", "A.C", false, 0120777},
      {"dos/UNNAMED.TXT", "u\n"},  {"dos/sub/DEEP.C", "deep\n"},
      {"OUTSIDE.C", "o\n"},
  };
  write_file("COLL.ZIP", build_zip(members));
  Ran r = check("COLL.ZIP");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "COLL.ZIP/dos/KORVELTA.NDX:12: \"b.c\": found only without regard to case, as "
            "\"B.C\"\n"
            "COLL.ZIP/dos/KORVELTA.NDX:13: \"D\": not a regular file\n"
            "COLL.ZIP/dos/KORVELTA.NDX: \"UNNAMED.TXT\": no file line names it\n");
  ASSERT_EQ(mkdir("coll", 0755), 0);
  write_file("coll/INDEX.NDX", index);
  write_file("coll/A.C", "a\n");
  write_file("coll/B.C", "b\n");
  ASSERT_EQ(mkdir("coll/D", 0755), 0);  // in a directory: a folder
  r = check("coll");
  EXPECT_EQ(r.out,
            "coll/INDEX.NDX:12: \"b.c\": found only without regard to case, as \"B.C\"\n"
            "coll/INDEX.NDX:13: \"D\": not a regular file\n");
}

}  // namespace

// Members that could not be read in full are findings: a damaged one (its
// CRC changed), an encrypted one.
TEST_F(TextCheckTest, DamagedAndUnreadableMembers) {
  const std::string index =
      index_with_body("\n/***/\n S\n/***/\n/===/\n G\n/===/\n* A.C  a\n* B.C  b\n* E.C  e\n");
  const std::vector<ZipMemberSpec> members = {{"KORVELTA.NDX", index},
                                              {"A.C", "a\n"},
                                              {"B.C", "b one\nb two\n", false},
                                              {"E.C", "secret\n", true, 0100644, true}};
  write_file("COLL.ZIP", build_zip_with_bad_crc(members, "B.C"));
  const Ran r = check("COLL.ZIP");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "COLL.ZIP/KORVELTA.NDX:12: \"B.C\": a damaged archive member (its data fail their "
            "check, are cut short or out of reach): read up to the damage\n"
            "COLL.ZIP/KORVELTA.NDX:13: \"E.C\": the member is encrypted\n");
}

// A member that gives fewer bytes than its header says is damaged, and a
// finding: a tar archive cut inside one.
TEST_F(TextCheckTest, MembersReadShort) {
  const std::string index =
      index_with_body("\n/***/\n S\n/***/\n/===/\n G\n/===/\n* A.C  a\n* B.C  b\n");
  const std::string tar = build_archive(
      "ustar", "", {{"KORVELTA.NDX", index}, {"A.C", "a\n"}, {"B.C", std::string(5000, 'b')}});
  const size_t at = tar.find(std::string(5000, 'b'));
  ASSERT_NE(at, std::string::npos);
  write_file("CUT.TAR", tar.substr(0, at + 2000));
  const Ran r = check("CUT.TAR");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "CUT.TAR/KORVELTA.NDX:12: \"B.C\": a damaged archive member (its data fail their "
            "check, are cut short or out of reach): read up to the damage\n");
}
