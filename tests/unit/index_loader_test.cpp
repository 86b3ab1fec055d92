// Tests of the index loader: the format, titles, limits and errors.
#include "index/index_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "index/fatal.h"
#include "index/window_table.h"
#include "support/index_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Links = std::vector<int16_t>;

const char UNEXPECTED_END[] = "Error: unexpected end of file\n";
const char NO_MEMORY[] = "Error: not enough memory\n";

std::string section(const std::string& title) { return "/****/\n" + title + "\n/****/\n"; }
std::string group(const std::string& title) { return "/====/\n" + title + "\n/====/\n"; }

Links first_children(int16_t w) {
  return Links(window_table[w].first_child, window_table[w].first_child + window_table[w].count);
}
Links owners() {
  return Links(window_table[WIN_FILES].owner,
               window_table[WIN_FILES].owner + window_table[WIN_FILES].count);
}

const char WORKED_EXAMPLE[] =
    "| +++ Example collection, release 7\n"
    "| ~~~ Index of all source files\n"
    "This line is skipped.\n"
    "|NOTES:\n"
    "| Each file line begins with a marker.\n"
    "| Lines that begin with three blanks describe the file above.\n"
    "\n"
    "/*****************************************/\n"
    "   Sorting (arrays and lists)\n"
    "/*****************************************/\n"
    "\n"
    "/=========================================/\n"
    "   Quick sort\n"
    "/=========================================/\n"
    "* QSORT.C      Quick sort for arrays of int\n"
    "   Works in place.\n"
    "+ QSORT2.C     Quick sort with a compare function\n"
    "\n"
    "/=========================================/\n"
    "   Files deleted\n"
    "/=========================================/\n"
    "- OLDSORT.C    Replaced by QSORT2.C\n"
    "\n"
    "/*****************************************/\n"
    "   Text\n"
    "/*****************************************/\n"
    "/=========================================/\n"
    "   Case conversion (ASCII only).\n"
    "/=========================================/\n"
    "* UPPER.C      Upper-case a string\n";

class IndexLoaderTest : public TempDirTest {
 protected:
  void expect_worked_example() {
    EXPECT_EQ(window_lines(WIN_NOTES),
              (Lines{" Example collection, release 7", " Index of all source files", "",
                     "NOTES:", " Each file line begins with a marker.",
                     " Lines that begin with three blanks describe the file above."}));
    EXPECT_EQ(window_lines(WIN_SECTIONS), (Lines{"Sorting (arrays and lists)", "Text"}));
    EXPECT_EQ(first_children(WIN_SECTIONS), (Links{0, 1}));
    EXPECT_EQ(window_lines(WIN_GROUPS), (Lines{"Quick sort", "Case conversion (ASCII only)"}));
    EXPECT_EQ(first_children(WIN_GROUPS), (Links{0, 3}));
    EXPECT_EQ(window_lines(WIN_FILES),
              (Lines{"* QSORT.C      Quick sort for arrays of int", "   Works in place.",
                     "+ QSORT2.C     Quick sort with a compare function",
                     "* UPPER.C      Upper-case a string"}));
    EXPECT_EQ(owners(), (Links{-1, 0, -1, -1}));
    EXPECT_EQ(window_table[WIN_VIEWER].count, 0);
  }
};

TEST_F(IndexLoaderTest, WorkedExample) {
  LoadResult r = load_index_text(WORKED_EXAMPLE);
  ASSERT_TRUE(r.ok) << r.message;
  expect_worked_example();
}

TEST_F(IndexLoaderTest, WorkedExampleWithCrLfAndCtrlZ) {
  std::string crlf;
  for (char c : std::string(WORKED_EXAMPLE))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  LoadResult r = load_index_text(crlf + "\x1a" + section("Never read"));
  ASSERT_TRUE(r.ok) << r.message;
  expect_worked_example();
}

TEST(TitleStripping, Examples) {
  struct Case {
    const char* line;
    const char* title;
  } cases[] = {
      {"  ***  Sorting  ***", "Sorting"},
      {"(Misc) tools!", "Misc) tools"},
      {"Strings (ASCII).", "Strings (ASCII)"},
      {"/* Sorting */", "Sorting"},
      {"-----", ""},
      {"", ""},
      {"\t\v\f Tabs \r\n", "Tabs"},
      {"((x))", "x))"},
      {"~`{x}|", "x"},
      {"\x80\xff Umlaut \xb3", "\x80\xff Umlaut \xb3"},
      {"a", "a"},
  };
  for (const Case& c : cases) {
    char text[256];
    snprintf(text, sizeof text, "%s", c.line);
    int n = strip_title(text);
    EXPECT_STREQ(text, c.title) << "[" << c.line << "]";
    EXPECT_EQ(n, static_cast<int>(strlen(c.title)));
  }
}

TEST_F(IndexLoaderTest, HeaderBlockTitles) {
  struct Case {
    const char* what;
    std::string block;
    std::string title;
  } cases[] = {
      {"opening line with text wins", "/* Opening */\n  Later\n/****/\n", "Opening"},
      {"first line with text", "/****/\n---\n  Second  \n  Third\n/****/\n", "Second"},
      {"closing line never used", "/****/\n----\n/* Closing */\n", ""},
      {"no title at all", "/****/\n/****/\n", ""},
  };
  for (const Case& c : cases) {
    LoadResult r = load_index_text(index_with_body(c.block + group("G")));
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    EXPECT_EQ(window_lines(WIN_SECTIONS), Lines{c.title}) << c.what;
  }
}

TEST_F(IndexLoaderTest, UntitledGroupIsAnOrdinaryGroup) {
  LoadResult r = load_index_text(index_with_body(section("S") + "/====/\n/====/\n* A.C\n"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_lines(WIN_GROUPS), Lines{""});
  EXPECT_EQ(window_lines(WIN_FILES), Lines{"* A.C"});
}

TEST_F(IndexLoaderTest, FileLineKinds) {
  LoadResult r = load_index_text(index_with_body(section("S") + group("G") +
                                                 "* A.C\n"
                                                 "*  X\n"
                                                 "* X\n"
                                                 "Notes here\n"
                                                 "\n"
                                                 "\tTAB.C\n"
                                                 "  B.C   text\n"
                                                 "   more text\n"
                                                 " +C.C\n"
                                                 "-=NAME.C\n"
                                                 "  Not the title\n"
                                                 "/====/\n"
                                                 "+ D.C\n"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_lines(WIN_FILES),
            (Lines{"* A.C", "*  X", "  B.C   text", "   more text", " +C.C", "-=NAME.C", "+ D.C"}));
  EXPECT_EQ(owners(), (Links{-1, -1, -1, 2, -1, -1, -1}));
  // The line that ended the list opens the next group's block and titles it.
  EXPECT_EQ(window_lines(WIN_GROUPS), (Lines{"G", "NAME.C"}));
  EXPECT_EQ(first_children(WIN_GROUPS), (Links{0, 6}));
}

TEST_F(IndexLoaderTest, ContinuationOwnersCarryOver) {
  // At the top of the first list the owner is 0; later it is the last head
  // line of an earlier group, even across sections.
  LoadResult r = load_index_text(index_with_body(section("S1") + group("G1") + "   first\n* A.C\n" +
                                                 section("S2") + group("G2") + "   second\n"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_lines(WIN_FILES), (Lines{"   first", "* A.C", "   second"}));
  EXPECT_EQ(owners(), (Links{0, -1, 1}));
  EXPECT_EQ(first_children(WIN_SECTIONS), (Links{0, 1}));
  EXPECT_EQ(first_children(WIN_GROUPS), (Links{0, 2}));
}

TEST_F(IndexLoaderTest, SecondSectionBlockBeforeAGroupIsSkipped) {
  LoadResult r =
      load_index_text(index_with_body(section("S1") + section("S2") + group("G") + "* A.C\n"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_lines(WIN_SECTIONS), Lines{"S1"});
  EXPECT_EQ(window_lines(WIN_GROUPS), Lines{"G"});
}

TEST_F(IndexLoaderTest, FilesDeleted) {
  const std::string tail = section("S2") + group("G2") + "* B.C\n";
  struct Case {
    const char* what;
    std::string body;
    Lines groups;
    Lines sections;
    Lines files;
  } cases[] = {
      {"dropped with its list",
       group("Files deleted") + "* OLD.C\n" + tail,
       {"G2"},
       {"S1", "S2"},
       {"* B.C"}},
      {"any case, longer title",
       group("FILES DELETED since 1990") + "* OLD.C\n" + tail,
       {"G2"},
       {"S1", "S2"},
       {"* B.C"}},
      {"stripped first", group("  == files deletedX ==") + tail, {"G2"}, {"S1", "S2"}, {"* B.C"}},
      {"Deleted files is ordinary",
       group("Deleted files") + "* OLD.C\n" + tail,
       {"Deleted files", "G2"},
       {"S1", "S2"},
       {"* OLD.C", "* B.C"}},
      {"too short to match",
       group("Files delete") + tail,
       {"Files delete", "G2"},
       {"S1", "S2"},
       {"* B.C"}},
      {"groups after it in the section are not loaded",
       group("Files deleted") + "* OLD.C\n" + group("Lost") + "* LOST.C\n" + tail,
       {"G2"},
       {"S1", "S2"},
       {"* B.C"}},
      {"end of file in its list", group("Files deleted") + "* OLD.C\n", {}, {"S1"}, {}},
      {"end of file right after it", group("Files deleted"), {}, {"S1"}, {}},
      {"after a loaded group",
       group("G1") + "* A.C\n" + group("Files deleted") + "* OLD.C\n" + tail,
       {"G1", "G2"},
       {"S1", "S2"},
       {"* A.C", "* B.C"}},
  };
  for (const Case& c : cases) {
    LoadResult r = load_index_text(index_with_body(section("S1") + c.body));
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    EXPECT_EQ(window_lines(WIN_GROUPS), c.groups) << c.what;
    EXPECT_EQ(window_lines(WIN_SECTIONS), c.sections) << c.what;
    EXPECT_EQ(window_lines(WIN_FILES), c.files) << c.what;
  }
}

TEST_F(IndexLoaderTest, GroupAfterFilesDeletedWithoutSectionIsAnEarlyEnd) {
  LoadResult r = load_index_text(index_with_body(section("S1") + group("Files deleted") +
                                                 "* OLD.C\n" + group("G") + "* A.C\n"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.code, 255);
  EXPECT_EQ(r.message, UNEXPECTED_END);
}

TEST_F(IndexLoaderTest, Notes) {
  const std::string outline = "\n" + section("S") + group("G");
  struct Case {
    const char* what;
    std::string head;
    Lines notes;
  } cases[] = {
      {"both header lines",
       "| +++ One\n| ~~~ Two\n|NOTES: n\n| a\n",
       {" One", " Two", "", "NOTES: n", " a"}},
      {"line 1 without prefix", "x\n| ~~~ Two\n|NOTES:\n", {" Two", "", "NOTES:"}},
      {"neither prefix", "| ++ One\n|~~~ Two\n|NOTES:\n", {"NOTES:"}},
      {"prefix alone", "| +++\n| ~~~\n|Notes:\n", {"", "", "", "Notes:"}},
      {"lower-case start line", "a\nb\n|notes: x\n|y\n", {"notes: x", "y"}},
      {"lines before the start skipped", "a\nb\nc\n| skipped\n|NOTES:\n", {"NOTES:"}},
      {"start line on line 2 is a header line", "a\n|NOTES: early\nc\n|NoTeS:\n", {"NoTeS:"}},
      {"empty line right after the start", "a\nb\n|NOTES:\n\n| not a note\n", {"NOTES:"}},
  };
  for (const Case& c : cases) {
    LoadResult r = load_index_text(c.head + outline);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
    EXPECT_EQ(window_lines(WIN_NOTES), c.notes) << c.what;
  }
}

TEST_F(IndexLoaderTest, NotesStopAt256Lines) {
  std::string head = "| +++ One\n| ~~~ Two\n|NOTES:\n";
  for (int i = 0; i < 300; ++i) head += "| note " + std::to_string(i) + "\n";
  LoadResult r = load_index_text(head + section("S") + group("G") + "* A.C\n");
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(window_table[WIN_NOTES].count, 256);
  EXPECT_EQ(window_line(WIN_NOTES, 255), " note 251");
  EXPECT_EQ(window_lines(WIN_SECTIONS), Lines{"S"});
  EXPECT_EQ(window_lines(WIN_FILES), Lines{"* A.C"});
}

TEST_F(IndexLoaderTest, SmallestIndex) {
  const std::string smallest = "a\nb\n|NOTES:\n/****/\nS\n/****/\n/====/\nG\n/====/\n";
  LoadResult r = load_index_text(smallest);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_lines(WIN_SECTIONS), Lines{"S"});
  EXPECT_EQ(window_lines(WIN_GROUPS), Lines{"G"});
  EXPECT_EQ(window_table[WIN_FILES].count, 0);

  r = load_index_text(smallest.substr(0, smallest.size() - 7));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, UNEXPECTED_END);
}

TEST_F(IndexLoaderTest, EarlyEndInEveryStep) {
  const char* cases[] = {
      "",                                               // line 1
      "| +++ a\n",                                      // line 2
      "a\nb\n|NOTES:\n| x\n",                           // notes
      "a\nb\nc\n",                                      // no notes start line
      "a\nb\n|NOTES:\n\nno section\n",                  // section search
      "a\nb\n|NOTES:\n/****/\nS\n",                     // section block
      "a\nb\n|NOTES:\n/****/\nS\n/****/\n",             // group search
      "a\nb\n|NOTES:\n/****/\nS\n/****/\n/====/\nG\n",  // group block
      "a\nb\n|NOTES:\n/****/\nS\n/****/\n/====/\nG\n/====/\n* A.C\n/****/\n",  // next section block
  };
  for (const char* text : cases) {
    LoadResult r = load_index_text(text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.code, 255) << text;
    EXPECT_EQ(r.message, UNEXPECTED_END) << text;
  }
}

TEST_F(IndexLoaderTest, UnreadableIndex) {
  ASSERT_EQ(mkdir("DIR.NDX", 0755), 0);
  ASSERT_EQ(mkfifo("PIPE.NDX", 0644), 0);
  for (const char* name : {"MISSING.NDX", "PIPE.NDX", ""}) {
    LoadResult r = try_load_index(name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.message, "Error: can't read index file " + std::string(name) + "\n");
  }
  // A directory without an index is a tree of no files: its outline.
  LoadResult r = try_load_index("DIR.NDX");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_lines(WIN_SECTIONS), std::vector<std::string>{"DIR.NDX"});
  EXPECT_EQ(window_table[WIN_FILES].count, 0);
}

// Fails the allocation numbered fail_at (from 1), counting every call.
int alloc_calls;
int fail_at;
void* failing_alloc(size_t size) {
  ++alloc_calls;
  return alloc_calls == fail_at ? nullptr : malloc(size);
}

TEST_F(IndexLoaderTest, EveryAllocationFailureIsReported) {
  write_file("TEST.NDX", WORKED_EXAMPLE);
  alloc_hook = failing_alloc;
  fail_at = 0;
  alloc_calls = 0;
  LoadResult r = try_load_index("TEST.NDX");
  ASSERT_TRUE(r.ok);
  const int total = alloc_calls;
  // 8 arrays, 6 notes, 2 sections, 3 group titles (one released), 4 file lines.
  EXPECT_EQ(total, 23);
  for (fail_at = 1; fail_at <= total; ++fail_at) {
    alloc_calls = 0;
    r = try_load_index("TEST.NDX");
    EXPECT_FALSE(r.ok) << fail_at;
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.message, NO_MEMORY) << fail_at;
  }
  // The arrays come before the file: a shortage shows even for a missing index.
  fail_at = 1;
  alloc_calls = 0;
  r = try_load_index("MISSING.NDX");
  EXPECT_EQ(r.message, NO_MEMORY);
  alloc_hook = nullptr;
}

std::string file_lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "* F" + std::to_string(i) + ".C\n";
  return s;
}

TEST_F(IndexLoaderTest, FileLineLimitEndsLoading) {
  // The 2048th line is stored, its group and section are counted, and what
  // follows (here an unfinished section) is never read.
  LoadResult r =
      load_index_text(index_with_body(section("S1") + group("G1") + file_lines(1000) + group("G2") +
                                      file_lines(1048) + "* EXTRA.C\n" + section("S2")));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_table[WIN_FILES].count, 2048);
  EXPECT_EQ(window_line(WIN_FILES, 2047), "* F1047.C");
  EXPECT_EQ(window_lines(WIN_GROUPS), (Lines{"G1", "G2"}));
  EXPECT_EQ(window_lines(WIN_SECTIONS), Lines{"S1"});
}

TEST_F(IndexLoaderTest, GroupLimitEndsLoading) {
  std::string body = section("S1");
  for (int i = 0; i < 200; ++i) body += group("G" + std::to_string(i)) + "* A.C\n";
  body += section("S2");
  for (int i = 200; i < 300; ++i) body += group("G" + std::to_string(i)) + "* A.C\n";
  LoadResult r = load_index_text(index_with_body(body));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_table[WIN_GROUPS].count, 256);
  EXPECT_EQ(window_line(WIN_GROUPS, 255), "G255");
  EXPECT_EQ(window_table[WIN_FILES].count, 256);
  EXPECT_EQ(window_lines(WIN_SECTIONS), (Lines{"S1", "S2"}));
}

TEST_F(IndexLoaderTest, SectionLimitEndsLoading) {
  std::string body;
  for (int i = 0; i < 70; ++i) body += section("S" + std::to_string(i)) + group("G") + "* A.C\n";
  LoadResult r = load_index_text(index_with_body(body + section("unfinished")));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_table[WIN_SECTIONS].count, 64);
  EXPECT_EQ(window_line(WIN_SECTIONS, 63), "S63");
  EXPECT_EQ(window_table[WIN_GROUPS].count, 64);
  EXPECT_EQ(first_children(WIN_SECTIONS)[63], 63);
}

TEST_F(IndexLoaderTest, BadBytesNeverBreakLoading) {
  std::string huge(1 << 20, 'x');
  std::string body = huge + "\n" + section(std::string("\x80\xfe Title \xff")) +
                     group(std::string("G\0hidden", 8)) + "* \x01\x02\x80.C\n" +
                     std::string("*\0\0\0\0 NUL\n", 11) + huge;
  LoadResult r = load_index_text(index_with_body(body));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_lines(WIN_SECTIONS), Lines{"\x80\xfe Title \xff"});
  EXPECT_EQ(window_lines(WIN_GROUPS), Lines{"G"});
  // The 1 MiB tail comes as lines of 255 'x', none of them a file line.
  EXPECT_EQ(window_lines(WIN_FILES), Lines{"* \x01\x02\x80.C"});
}

}  // namespace
