// Collections without an index: the outline made from a tree of files, as a
// directory, a ZIP archive and a tar.gz archive alike; its notes, its limits,
// the index written from it and read back, and the comment rules that give
// its descriptions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "collection/tree_collection.h"
#include "index/index_loader.h"
#include "index/outline_describe.h"
#include "index/outline_text.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "support/text_out_capture.h"
#include "tests/support/index_fixture.h"
#include "tests/support/libarchive_fixture.h"
#include "tests/support/zip_fixture.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

namespace {

// A file of the tree (a name ending in '/' is a folder), or with link a
// symbolic link to link (in a directory only: archives keep links as
// members that are no files).
struct Entry {
  std::string path;
  std::string data;
  std::string link;
};
using Tree = std::vector<Entry>;

enum Kind { AS_DIRECTORY, AS_ZIP, AS_TAR_GZ };
const char* const kind_names[] = {"directory", "ZIP", "tar.gz"};
const char* const collection_names[] = {"tree", "tree.zip", "tree.tgz"};

void make_dirs(const std::string& path) {
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0755);
}

// Writes the tree as the kind of collection; its name.
std::string write_tree(const Tree& tree, Kind kind, const std::string& extra_path = "",
                       const std::string& extra_data = "") {
  Tree all = tree;
  if (!extra_path.empty()) all.push_back({extra_path, extra_data, ""});
  const std::string name = collection_names[kind];
  EXPECT_EQ(system(("rm -rf " + name).c_str()), 0);
  if (kind == AS_DIRECTORY) {
    mkdir(name.c_str(), 0755);
    for (const Entry& e : all) {
      const std::string path = name + "/" + e.path;
      make_dirs(path);
      if (!e.link.empty())
        EXPECT_EQ(symlink(e.link.c_str(), path.c_str()), 0) << path;
      else if (path.back() != '/')
        write_file(path, e.data);
    }
  } else if (kind == AS_ZIP) {
    std::vector<ZipMemberSpec> members;
    for (const Entry& e : all) {
      if (!e.link.empty()) continue;
      ZipMemberSpec m;
      m.name = e.path;
      m.data = e.data;
      if (e.path.back() == '/') m.unix_mode = 040755;
      members.push_back(m);
    }
    // Names that libzip will not take as code page 437 go in as stand-ins
    // of their length, then the bytes are put in: names as an archiver
    // that marks no encoding stores them.
    std::vector<std::pair<std::string, std::string>> patches;
    for (ZipMemberSpec& m : members) {
      std::string stand_in = m.name;
      for (char& c : stand_in)
        if (uint8_t(c) >= 0x80) c = 'Q';
      if (stand_in != m.name) {
        patches.emplace_back(stand_in, m.name);
        m.name = stand_in;
      }
    }
    std::string zip = build_zip(members);
    for (const auto& p : patches) patch_bytes(zip, p.first, p.second);
    write_file(name, zip);
  } else {
    std::vector<ArchiveMemberSpec> members;
    for (const Entry& e : all) {
      if (!e.link.empty()) continue;
      ArchiveMemberSpec m;
      m.name = e.path;
      m.data = e.data;
      if (e.path.back() == '/') {
        m.name.pop_back();
        m.kind = ArchiveMemberSpec::DIRECTORY;
      }
      members.push_back(m);
    }
    write_file(name, build_archive("ustar", "gzip", members));
  }
  return name;
}

// The outline as --list shows it.
std::string outline_dump() {
  std::string out;
  const Window& sections = window_table[WIN_SECTIONS];
  const Window& groups = window_table[WIN_GROUPS];
  const Window& files = window_table[WIN_FILES];
  for (int16_t s = 0; s < sections.count; ++s) {
    out += std::string(sections.lines[s]) + "\n";
    const int32_t g_end = s + 1 < sections.count ? sections.first_child[s + 1] : groups.count;
    for (int32_t g = sections.first_child[s]; g < g_end; ++g) {
      out += "  " + std::string(groups.lines[g]) + "\n";
      const int32_t f_end = g + 1 < groups.count ? groups.first_child[g + 1] : files.count;
      for (int32_t f = groups.first_child[g]; f < f_end; ++f)
        out += "    " + std::string(files.lines[f]) + "\n";
    }
  }
  return out;
}

// text with each @ as the collection's name.
std::string named(std::string text, const std::string& name) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, name);
  return text;
}

std::string first_line_of_line(int16_t k) {
  char name[13];
  file_line_name(k, name);
  return first_line_of_source(name);
}

class OutlineTest : public TempDirTest {};

struct TreeCase {
  const char* what;
  Tree tree;
  const char* outline;  // @: the collection's name
  const char* note;     // the last notes line
  bool directory_only;  // links
  // A ZIP's names that carry no UTF-8 flag are code page 437, whatever
  // they hold (null: the outline above).
  const char* zip_outline = nullptr;
};

const TreeCase tree_cases[] = {
    {"flat",
     {{"MAIN.C", "/* The main program */\nint main;\n", ""},
      {"KBD.ASM", "; Keyboard\n", ""},
      {"notes.txt", "hello\n", ""}},
     "@\n  @\n    * KBD.ASM      Keyboard\n    * MAIN.C       The main program\n"
     "    * notes.txt    6 bytes\n",
     " There is no FILE_ID.DIZ or README here: this outline was made from the tree.",
     false},
    {"a single top folder",
     {{"proj/B.C", "// bee\n", ""}, {"proj/SRC/A.C", "x\n", ""}},
     "@\n  @\n    * B.C          bee\nSRC\n  SRC\n    * SRC\\A.C      2 bytes\n",
     nullptr,
     false},
    {"nested 4 deep",
     {{"X.C", "x\n", ""}, {"A/B/C/D/E.PAS", "{$R+}\n(* deep *)\n", ""}},
     "@\n  @\n    * X.C          2 bytes\nA\n  A\\B\\C\\D\n    * E.PAS        deep\n",
     nullptr,
     false},
    {"long names",
     {{"averyverylongname.c", "/* one */\n", ""},
      {"averyverylongname.h", "/* two */\n", ""},
      {"SUB/lengthy_name.c", "", ""}},
     "@\n  @\n    * AVERYV~1.C   one\n    * AVERYV~1.H   two\nSUB\n  SUB\n"
     "    * LENGTH~1.C   empty\n",
     nullptr,
     false},
    {"empty folders",
     {{"EMPTY/", "", ""}, {"ALSO/DEEPER/", "", ""}, {"ONE.C", "/**/\n// one\n", ""}},
     "@\n  @\n    * ONE.C        one\n",
     nullptr,
     false},
    {"only binaries",
     {{"RUN.EXE", "MZ\x90", ""}, {"LIB/X.OBJ", "\x80", ""}},
     "@\n  @ (binaries)\n    * RUN.EXE      3 bytes\nLIB\n  LIB (binaries)\n"
     "    * LIB\\X.OBJ    1 byte\n",
     nullptr,
     false},
    {"a README and a FILE_ID.DIZ",
     {{"FILE_ID.DIZ", "Great tools v1\r\nfor DOS\r\n", ""},
      {"README.TXT", "Read me\n", ""},
      {"T.BAT", "@echo off\nrem Tool runner\n", ""}},
     "@\n  @\n    * FILE_ID.DIZ  25 bytes\n    * README.TXT   8 bytes\n    * T.BAT        Tool "
     "runner\n",
     "for DOS",
     false},
    {"a README alone",
     {{"readme", "Line one\n\tTabbed\n", ""}, {"X.BAS", "10 PRINT 1: REM Prints\n", ""}},
     "@\n  @\n    * readme       17 bytes\n    * X.BAS        Prints\n",
     "        Tabbed",
     false},
    {".git and hidden files",
     {{".git/config", "x", ""},
      {".hidden", "h", ""},
      {"src/.svn/entries", "e", ""},
      {"src/A.C", "// a\n", ""}},
     "@\n  @\n    * A.C          a\n",
     nullptr,
     false},
    {"a loop of links",
     {{"A.C", "// a\n", ""},
      {"loop", "", "."},
      {"up", "", ".."},
      {"out", "", "/etc"},
      {"PASSWD", "", "/etc/passwd"},
      {"LINKED.C", "", "A.C"}},
     "@\n  @\n    * A.C          a\n    * LINKED.C     a\n",
     " (1 folder reached again by a link not walked again)",
     true},
    {"names the look-up would read otherwise",
     {{"SUB/a\\b.c", "// bs\n", ""}, {"SUB/c:d.c", "// colon\n", ""}, {"e:f.c", "// top\n", ""}},
     "@\n  @\n    * e:f.c        top\nSUB\n  SUB\n    * AB~1.C       bs\n    * c:d.c        "
     "colon\n",
     nullptr,
     true},
    {"code page 437 and UTF-8 names",
     {{"\xC3\x84rger.c", "// upset\n", ""},
      {"\x84HNLICH.C", "// alike\n", ""},
      {"\xE6\x97\xA5\xE6\x9C\xAC.c", "// japan\n", ""}},
     "@\n  @\n    * \x84HNLICH.C    alike\n    * \x8Erger.c      upset\n    * FILE~1.C     japan\n",
     nullptr,
     false,
     "@\n  @\n    * \x84HNLICH.C    alike\n    * \xC3\x84rger.c     upset\n"
     "    * \xE6\x97\xA5\xE6\x9C\xAC.c     japan\n"},
};

}  // namespace

// Every tree of the table as a directory, a ZIP and a tar.gz: the same
// outline and notes; and the index --make-index writes for it, kept at the
// outline's top, loads the same file lines (those whose path fits a name)
// reaching the same files.
TEST_F(OutlineTest, TreesAsEveryKindOfCollection) {
  for (const TreeCase& c : tree_cases) {
    for (Kind kind : {AS_DIRECTORY, AS_ZIP, AS_TAR_GZ}) {
      if (c.directory_only && kind != AS_DIRECTORY) continue;
      const std::string what = std::string(c.what) + " as " + kind_names[kind];
      const std::string name = write_tree(c.tree, kind);
      LoadResult r = try_load_index(name.c_str());
      ASSERT_TRUE(r.ok) << what << ": " << r.message;
      const char* outline = kind == AS_ZIP && c.zip_outline != nullptr ? c.zip_outline : c.outline;
      EXPECT_EQ(outline_dump(), named(outline, name)) << what;
      EXPECT_EQ(window_line(WIN_NOTES, 0), " " + name) << what;
      if (c.note != nullptr) {
        EXPECT_EQ(window_lines(WIN_NOTES).back(), c.note) << what;
      }
      // What the outline's lines reach, by their text.
      std::map<std::string, std::string> reached;
      for (int16_t k = 0; k < window_table[WIN_FILES].count; ++k)
        reached[window_line(WIN_FILES, k)] = first_line_of_line(k);

      ASSERT_TRUE(tree_collection_open()) << what;
      const std::string top = tree_top();
      OutlineReport report;
      const std::string index = outline_index_text(OUTLINE_INDEX_FILE, &report);
      const int32_t outline_lines = window_table[WIN_FILES].count;
      write_tree(c.tree, kind, top + "KORVELTA.NDX", index);
      const std::string again = kind == AS_DIRECTORY ? name + "/" + top : name;
      r = try_load_index(again.c_str());
      ASSERT_TRUE(r.ok) << what << ": " << r.message;
      EXPECT_FALSE(tree_collection_open()) << what;
      EXPECT_EQ(window_table[WIN_FILES].count, outline_lines - int32_t(report.unfit)) << what;
      for (int16_t k = 0; k < window_table[WIN_FILES].count; ++k) {
        const std::string line = window_line(WIN_FILES, k);
        ASSERT_EQ(reached.count(line), 1u) << what << ": " << line;
        EXPECT_EQ(first_line_of_line(k), reached[line]) << what << ": " << line;
      }
    }
  }
}

// A tree beyond the limits: its first part, and a last group that says how
// many files were left out; --check lists each of them.
TEST_F(OutlineTest, LimitsAreKeptAndTold) {
  Tree many;
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    snprintf(name, sizeof name, "F%04d.C", i);
    many.push_back({name, "// f\n", ""});
  }
  Tree folders;
  for (int i = 0; i < 300; ++i) {
    char name[16];
    snprintf(name, sizeof name, "D%03d/A.C", i);
    folders.push_back({name, "// a\n", ""});
  }
  Tree groups = {{"R.C", "// r\n", ""}};
  for (int i = 0; i < 300; ++i) {
    char name[16];
    snprintf(name, sizeof name, "X/D%03d/A.C", i);
    groups.push_back({name, "// a\n", ""});
  }
  const struct {
    const Tree* tree;
    int32_t sections, groups, files;
    const char* last_group;
  } cases[] = {
      {&groups, 2, 256, 255,
       "46 files left out: an outline holds at most 2048 file lines, 256 groups and 64 sections. "
       "brevadok --check lists them"},
      {&many, 1, 2, 2047,
       "953 files left out: an outline holds at most 2048 file lines, 256 groups and 64 sections. "
       "brevadok --check lists them"},
      {&folders, 64, 65, 64,
       "236 files left out: an outline holds at most 2048 file lines, 256 groups and 64 sections. "
       "brevadok --check lists them"},
  };
  for (const auto& c : cases) {
    for (Kind kind : {AS_DIRECTORY, AS_ZIP, AS_TAR_GZ}) {
      const std::string name = write_tree(*c.tree, kind);
      LoadResult r = try_load_index(name.c_str());
      ASSERT_TRUE(r.ok) << kind_names[kind] << ": " << r.message;
      EXPECT_EQ(window_table[WIN_SECTIONS].count, c.sections) << kind_names[kind];
      EXPECT_EQ(window_table[WIN_GROUPS].count, c.groups) << kind_names[kind];
      EXPECT_EQ(window_table[WIN_FILES].count, c.files) << kind_names[kind];
      EXPECT_EQ(window_lines(WIN_GROUPS).back(), c.last_group) << kind_names[kind];
    }
  }
}

namespace {

class OutlineCommandsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    capture_.emplace();
  }
  void TearDown() override {
    capture_.reset();
    TempDirTest::TearDown();
  }
  static Ran run(std::vector<std::string> args) { return run_text(std::move(args)); }

 private:
  std::optional<TextOutCapture> capture_;
};

}  // namespace

// The text commands on a tree without an index: a file is named by its path
// in the tree, so two MAIN.C of two folders stay apart; --cat takes that
// path; --check tells what the outline left out.
TEST_F(OutlineCommandsTest, TextCommandsNameFilesByTheirPath) {
  const Tree tree = {{"A/MAIN.C", "int needle;\n", ""},
                     {"B/MAIN.C", "long needle;\n", ""},
                     {"B/deeper/still/far/MAIN.C", "char needle;\n", ""}};
  for (Kind kind : {AS_DIRECTORY, AS_ZIP, AS_TAR_GZ}) {
    const std::string name = write_tree(tree, kind);
    Ran r = run({"--grep", "needle", name});
    EXPECT_EQ(r.status, 0) << kind_names[kind];
    EXPECT_EQ(r.out,
              "A/MAIN.C:1:int needle;\nB/MAIN.C:1:long needle;\n"
              "B/deeper/still/far/MAIN.C:1:char needle;\n")
        << kind_names[kind];
    r = run({"--grep", "-l", "needle", name});
    EXPECT_EQ(r.out, "A/MAIN.C\nB/MAIN.C\nB/deeper/still/far/MAIN.C\n") << kind_names[kind];
    r = run({"--list", name});
    EXPECT_EQ(r.out,
              "A\n  A\n    * A\\MAIN.C     12 bytes\nB\n  B\n    * B\\MAIN.C     13 bytes\n"
              "  B\\deeper\\still\\far\n    * MAIN.C       13 bytes\n")
        << kind_names[kind];
    for (const char* path : {"B/deeper/still/far/MAIN.C", "b\\DEEPER\\still\\far\\main.c"}) {
      r = run({"--cat", path, name});
      EXPECT_EQ(r.status, 0) << path;
      EXPECT_EQ(r.out, "char needle;\n") << path;
    }
    r = run({"--check", name});
    EXPECT_EQ(r.status, 0) << kind_names[kind] << r.out;
  }
  Tree many;
  for (int i = 0; i < 2050; ++i) many.push_back({"F" + std::to_string(i) + ".C", "x\n", ""});
  const std::string name = write_tree(many, AS_DIRECTORY);
  Ran r = run({"--check", name});
  EXPECT_EQ(r.status, 1);
  // The files as a DOS listing sorts them: F999.C, then F1000.C ... are last.
  EXPECT_NE(r.out.find("tree: \"F999.C\": left out of the outline"), std::string::npos) << r.out;
  size_t lines = 0;
  for (char ch : r.out) lines += ch == '\n';
  EXPECT_EQ(lines, 3u);
}

// A name with '\' between folders, as DOS wrote it, is found below the
// collection's folder one component at a time, in any case, never outside:
// no "." or "..", no link that leads out.
TEST_F(OutlineTest, DosPathsFromAnIndex) {
  ASSERT_EQ(system("mkdir -p c/SRC/Deep && echo kbd > c/SRC/KBD.ASM && echo deep > "
                   "c/SRC/Deep/X.C && echo top > c/TOP.C && ln -s /etc c/OUT && "
                   "ln -s ../TOP.C c/SRC/UP.C"),
            0);
  write_file("c/KORVELTA.NDX", index_text("t", "* SRC\\KBD.ASM\n"));
  ASSERT_TRUE(try_load_index("c").ok);
  const struct {
    const char* name;
    const char* first_line;
    SourceMiss miss;
  } cases[] = {
      {"SRC\\KBD.ASM", "kbd", SOURCE_FOUND},
      {"src\\kbd.asm", "kbd", SOURCE_FOUND},
      {"SRC\\DEEP\\X.C", "deep", SOURCE_FOUND},
      {"SRC\\UP.C", "top", SOURCE_FOUND},
      {"SRC\\..\\TOP.C", "<none>", SOURCE_NOT_PLAIN},
      {"..\\c\\TOP.C", "<none>", SOURCE_NOT_PLAIN},
      {"\\TOP.C", "<none>", SOURCE_NOT_PLAIN},
      {"SRC\\\\KBD.ASM", "<none>", SOURCE_NOT_PLAIN},
      {"OUT\\passwd", "<none>", SOURCE_OUTSIDE},
      {"SRC\\NONE.C", "<none>", SOURCE_MISSING},
      {"C:\\TOP.C", "<none>", SOURCE_NOT_PLAIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_line_of_source(c.name), c.first_line) << c.name;
    SourceFound found;
    ByteSource* source = open_source_found(c.name, &found);
    EXPECT_EQ(found.miss, c.miss) << c.name;
    if (source != nullptr) byte_source_close(source);
  }
  // In an archive the same, among the members below the index's folder.
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  write_file("C.ZIP", build_zip(Pairs{{"coll/KORVELTA.NDX", index_text("t", "* SRC\\KBD.ASM\n")},
                                      {"coll/SRC/KBD.ASM", "kbd\n"},
                                      {"SRC/KBD.ASM", "outside\n"},
                                      {"coll/SRC/Deep/X.C", "deep\n"}}));
  ASSERT_TRUE(try_load_index("C.ZIP").ok);
  EXPECT_EQ(first_line_of_source("SRC\\KBD.ASM"), "kbd");
  EXPECT_EQ(first_line_of_source("src\\deep\\x.c"), "deep");
  EXPECT_EQ(first_line_of_source("..\\SRC\\KBD.ASM"), "<none>");
}

// The comment rules of each language, a line of a file's start on the left,
// the description it gives on the right (empty: none, the size is used).
TEST(OutlineDescribe, CommentRules) {
  const struct {
    const char* name;
    const char* head;
    const char* description;
  } cases[] = {
      {"A.C", "/* Quick sort */\n", "Quick sort"},
      {"A.C", "/*************\n * KBD.C: the keyboard\n */\n", "KBD.C: the keyboard"},
      {"A.C", "#include <x.h> // includes\n", "includes"},
      {"A.C", "char *s = \"/* no */\"; /* yes */\n", "yes"},
      {"A.C", "int x;\nint y;\n", ""},
      {"A.H", "// ---\n//\n// Header for things.\n", "Header for things"},
      {"A.CPP", "/* a */ /* b */\n", "a  b"},
      {"A.ASM", "; Keyboard handler\nmov ax,1\n", "Keyboard handler"},
      {"A.ASM", "db ';', 0 ; the semicolon\n", "the semicolon"},
      {"A.INC", ";;;;;;;;\n;; macros ;;\n", "macros"},
      {"A.PAS", "{$I-}\n{ Screen unit }\n", "Screen unit"},
      {"A.PAS", "(* Old style\n   comment *)\n", "Old style"},
      {"A.PAS", "s := '{ not }'; { real }\n", "real"},
      {"A.BAS", "10 REM The game\n", "The game"},
      {"A.BAS", "PRINT \"'no\" ' yes\n", "yes"},
      {"A.BAS", "10 X=1: REM set\n", "set"},
      {"A.BAS", "REMARK = 1\n", ""},
      {"A.BAT", "@ECHO OFF\nREM Build it\n", "Build it"},
      {"A.BAT", ":: Cleans up\n", "Cleans up"},
      {"A.BAT", "echo rem no\n", ""},
      {"A.TXT", "/* not a language with comments */\n", ""},
      {"A.C", "/* a\x1A */\n// after the end\n", "a"},
      {"A.C", "/*\t\x01 tabbed\x02 */\n", "tabbed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_comment(language_of(c.name), c.head, strlen(c.head)), c.description)
        << c.name << ": " << c.head;
  }
  // Only the first bytes are looked at.
  std::string late(DESCRIBE_HEAD, '\n');
  late += "/* too late */\n";
  EXPECT_EQ(first_comment(LANGUAGE_C, late.data(), DESCRIBE_HEAD), "");
  EXPECT_TRUE(is_binary_name("SRC/RUN.EXE"));
  EXPECT_TRUE(is_binary_name("x.Obj"));
  EXPECT_FALSE(is_binary_name("EXE.C"));
  EXPECT_EQ(size_text(0), "empty");
  EXPECT_EQ(size_text(1), "1 byte");
  EXPECT_EQ(size_text(1234567), "1,234,567 bytes");
}

// The notes of an outline: the first of FILE_ID.DIZ, README*, READ.ME and
// *.DOC at the top; its lines cut to fit a notes line, tabs expanded, a
// Ctrl-Z ending it, and as many as the notes window holds with a last line
// that says there is more.
TEST_F(OutlineTest, NotesFromTheTree) {
  std::string long_readme;
  for (int i = 0; i < 300; ++i) long_readme += "line " + std::to_string(i) + "\n";
  const struct {
    Tree tree;
    std::vector<std::string> notes;  // after the header lines and NOTES:
  } cases[] = {
      {{{"a.doc", "doc\n", ""}, {"READ.ME", "read.me\n", ""}, {"X.C", "", ""}}, {"read.me"}},
      {{{"b.doc", "b\n", ""}, {"A.DOC", "a\n", ""}}, {"a"}},
      {{{"README.1ST", "first\r\n\tx\x1Alost\n", ""}}, {"first", "        x"}},
      {{{"readme", std::string(300, 'r') + "\n", ""}},
       {std::string(253, 'r'), std::string(47, 'r')}},
      {{{"SUB/README", "not at the top\n", ""}, {"ONE.C", "", ""}},
       {" There is no FILE_ID.DIZ or README here: this outline was made from the tree."}},
  };
  for (const auto& c : cases) {
    const std::string name = write_tree(c.tree, AS_DIRECTORY);
    ASSERT_TRUE(try_load_index(name.c_str()).ok);
    const std::vector<std::string> notes = window_lines(WIN_NOTES);
    ASSERT_GE(notes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(notes.begin() + 4, notes.end()), c.notes) << c.tree[0].path;
  }
  write_tree({{"README", long_readme, ""}}, AS_DIRECTORY);
  ASSERT_TRUE(try_load_index("tree").ok);
  const std::vector<std::string> notes = window_lines(WIN_NOTES);
  EXPECT_EQ(notes.size(), 256u - 3);
  EXPECT_EQ(notes[3], "NOTES: README");
  EXPECT_EQ(notes[4], "line 0");
  EXPECT_EQ(notes.back(), " ... (the rest of README does not fit the notes)");
}
