// The code table's text commands on a small collection of the four
// languages: their output exactly, their exit status, the tags file, and
// what changes when ctags is missing, refuses or fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "index/index_loader.h"
#include "index/viewer_loader.h"
#include "support/index_fixture.h"
#include "support/locale_c.h"
#include "support/zip_fixture.h"
#include "textout/text_command.h"
#include "textout/text_output.h"
#include "textout/text_xref.h"
#include "xref/xref_build.h"
#include "xref/xref_table.h"

namespace {

struct Ran {
  int status;
  std::string out, err;
};

const char* const sources[][2] = {
    {"MAIN.C",
     "#include \"UTIL.H\"\n"
     "int main(void)\n"
     "{\n"
     "  helper(1);\n"
     "  return Helper(2);\n"
     "}\n"},
    {"UTIL.C",
     "/* helper( is no call here */\n"
     "int helper(int a)\n"
     "{\n"
     "  return a;\n"
     "}\n"
     "int Helper(int b) { return helper(b); }\n"},
    {"UTIL.H", "int helper(int a);\n"},
    {"DRIVE.ASM",
     "INCLUDE DOSMAC.INC\n"
     "Procedure Validate_Target_Drive, NEAR\n"
     "\tmov\tax, bx\n"
     "\tcall\tCHECK_IT\n"
     "EndProc Validate_Target_Drive\n"
     "Check_It PROC NEAR\n"
     "\tret\n"
     "Check_It ENDP\n"},
    {"DOSMAC.INC",
     "Procedure MACRO name, dist\n"
     "name PROC dist\n"
     "ENDM\n"
     "EndProc MACRO name\n"
     "name ENDP\n"
     "ENDM\n"},
    {"IDEAL.ASM",
     "IDEAL\n"
     "PROC IdealProc\n"
     "\tcall\tcheck_it\n"
     "ENDP IdealProc\n"},
    {"PROG.PAS",
     "program Prog;\n"
     "{$I DEFS.INC}\n"
     "procedure Outer(x: integer);\n"
     "begin\n"
     "  writeln(x);\n"
     "end;\n"
     "begin\n"
     "  OUTER(1);\n"
     "end.\n"},
    {"DEFS.INC", "const Max = 10;\nvar Count: integer;\nprocedure Shared;\nbegin\nend;\n"},
    {"GAME.BAS",
     "10 GOSUB 100\n"
     "20 END\n"
     "100 PRINT \"X\"\n"
     "110 RETURN\n"},
};

class XrefCommandsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    locale_ = std::make_unique<LocaleC>();
    const char* path = getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    out_to_buffer_for_test = true;
    std::string files;
    for (const auto& s : sources) {
      write_file(s[0], s[1]);
      files += std::string("* ") + s[0] + "   a file\n";
    }
    write_file("KORVELTA.NDX", index_text("Code", files));
  }
  void TearDown() override {
    out_take_for_test();
    out_to_buffer_for_test = false;
    setenv("PATH", saved_path_.c_str(), 1);
    locale_.reset();
    TempDirTest::TearDown();
  }

  // Runs a command with its standard error caught in a file.
  static Ran run(std::vector<std::string> args) {
    release_index();
    std::vector<char*> argv{const_cast<char*>("brevadok")};
    for (std::string& a : args) argv.push_back(a.data());
    fflush(stderr);
    const int saved = dup(2);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    close(err);
    int status = -1;
    const bool ran = run_text_command(int(argv.size()), argv.data(), &status);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    EXPECT_TRUE(ran);
    std::ifstream in("stderr.txt");
    std::stringstream e;
    e << in.rdbuf();
    unlink("stderr.txt");
    return {status, out_take_for_test(), e.str()};
  }

  // A directory on PATH whose ctags is a script of the test's.
  void fake_ctags(const std::string& script) {
    mkdir("fakebin", 0755);
    write_file("fakebin/ctags", "#!/bin/sh\n" + script);
    chmod("fakebin/ctags", 0755);
    setenv("PATH", (dir + "/fakebin:/usr/bin:/bin").c_str(), 1);
  }

  std::unique_ptr<XrefTable> table() {
    release_index();
    LoadResult r = try_load_index("KORVELTA.NDX");
    EXPECT_TRUE(r.ok) << r.message;
    return std::unique_ptr<XrefTable>(xref_build_now(outline_file_names()));
  }

 private:
  std::unique_ptr<LocaleC> locale_;
  std::string saved_path_;
};

TEST_F(XrefCommandsTest, EachQueryInGrepsForm) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {{"--def", "helper"}, 0, "UTIL.C:2:int helper(int a)\n"},
      {{"--def", "Helper"}, 0, "UTIL.C:6:int Helper(int b) { return helper(b); }\n"},
      {{"--def", "HELPER"}, 1, ""},
      {{"--def", "validate_target_drive"},
       0,
       "DRIVE.ASM:2:Procedure Validate_Target_Drive, NEAR\n"},
      {{"--def", "IdealProc"}, 0, "IDEAL.ASM:2:PROC IdealProc\n"},
      {{"--def", "outer"}, 0, "PROG.PAS:3:procedure Outer(x: integer);\n"},
      {{"--def", "100"}, 0, "GAME.BAS:3:100 PRINT \"X\"\n"},
      // an .INC file of Pascal text is read as Pascal
      {{"--def", "SHARED", "KORVELTA.NDX"}, 0, "DEFS.INC:3:procedure Shared;\n"},
      {{"--def", "max"}, 0, "DEFS.INC:1:const Max = 10;\n"},
      {{"--def", "Count"}, 0, "DEFS.INC:2:var Count: integer;\n"},
      {{"--callers", "helper"},
       0,
       "MAIN.C:4:  helper(1);\nUTIL.C:6:int Helper(int b) { return helper(b); }\n"},
      {{"--callers", "Check_It"},
       0,
       "DRIVE.ASM:4:\tcall\tCHECK_IT\nIDEAL.ASM:3:\tcall\tcheck_it\n"},
      {{"--callers", "Outer"}, 0, "PROG.PAS:8:  OUTER(1);\n"},
      {{"--callers", "100"}, 0, "GAME.BAS:1:10 GOSUB 100\n"},
      {{"--callers", "nothing"}, 1, ""},
      {{"--callees", "Validate_Target_Drive"}, 0, "DRIVE.ASM:4:\tcall\tCHECK_IT\n"},
      {{"--callees", "main"}, 0, "MAIN.C:4:  helper(1);\nMAIN.C:5:  return Helper(2);\n"},
      {{"--callees", "Check_It"}, 1, ""},
      {{"--includers", "util.h"}, 0, "MAIN.C:1:#include \"UTIL.H\"\n"},
      {{"--includers", "..\\INC\\DOSMAC.INC"}, 0, "DRIVE.ASM:1:INCLUDE DOSMAC.INC\n"},
      {{"--includers", "defs.inc"}, 0, "PROG.PAS:2:{$I DEFS.INC}\n"},
      {{"--includers", "none.h"}, 1, ""},
      {{"--refs", "helper"},
       0,
       "MAIN.C:4:  helper(1);\nUTIL.C:1:/* helper( is no call here */\n"
       "UTIL.C:6:int Helper(int b) { return helper(b); }\nUTIL.H:1:int helper(int a);\n"},
      {{"--refs", "check_it"},
       0,
       "DRIVE.ASM:4:\tcall\tCHECK_IT\nDRIVE.ASM:8:Check_It ENDP\nIDEAL.ASM:3:\tcall\tcheck_it\n"},
      {{"--refs", "zzz"}, 1, ""},
  };
  for (const auto& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, "") << c.args[0] << " " << c.args[1];
  }
}

TEST_F(XrefCommandsTest, UsesAreCountedInTheFilesOwnLines) {
  // A line longer than the viewer's pieces and more lines than it keeps:
  // the uses still stand on the file's lines, and none is lost.
  std::string text = "x" + std::string(600, ' ') + "helper();\n";
  for (int i = 2; i <= 5000; ++i) text += i == 4999 ? "helper();\n" : "y\n";
  write_file("UTIL.H", text);
  const Ran r = run({"--refs", "helper"});
  EXPECT_NE(r.out.find("UTIL.H:1:x"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("UTIL.H:4999:helper();\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("truncated"), std::string::npos);
}

TEST_F(XrefCommandsTest, DosLineEndsAndCtrlZ) {
  write_file("DRIVE.ASM",
             "Check_It PROC NEAR\r\n\tcall\tCheck_It\r\nCheck_It ENDP\r\n\x1a"
             "Later PROC\r\n");
  write_file("UTIL.C", "int helper(int a)\r\n{\r\n  return a;\r\n}\r\n");
  EXPECT_EQ(run({"--def", "check_it"}).out, "DRIVE.ASM:1:Check_It PROC NEAR\n");
  EXPECT_EQ(run({"--callers", "check_it"}).out,
            "DRIVE.ASM:2:\tcall\tCheck_It\nIDEAL.ASM:3:\tcall\tcheck_it\n");
  EXPECT_EQ(run({"--def", "Later"}).status, 1);  // after the Ctrl-Z: no text
  EXPECT_EQ(run({"--def", "helper"}).out, "UTIL.C:1:int helper(int a)\n");
}

TEST_F(XrefCommandsTest, UsageAndTrouble) {
  Ran r = run({"--def"});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("--def needs the NAME to look for"), std::string::npos) << r.err;
  r = run({"--includers"});
  EXPECT_NE(r.err.find("--includers needs the NAME of the included FILE"), std::string::npos);
  r = run({"--def", "x", "--refs", "y"});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("one command at a time"), std::string::npos);
  r = run({"--def", std::string(80, 'a')});
  EXPECT_EQ(r.status, 2);
}

TEST_F(XrefCommandsTest, WithoutCtagsAssemblyStillAnswersAndTheMessageNamesThePackage) {
  setenv("PATH", (dir + "/nowhere").c_str(), 1);
  const std::string message =
      "brevadok: no definitions in C, Pascal and BASIC: ctags is not on PATH (the package "
      "universal-ctags brings it)\n";
  Ran r = run({"--def", "helper"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, message);
  r = run({"--def", "Check_It"});
  EXPECT_EQ(r.out, "DRIVE.ASM:6:Check_It PROC NEAR\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, message);
  // Includes and the assembly's calls need no ctags; line-numbered BASIC
  // neither.
  r = run({"--includers", "UTIL.H"});
  EXPECT_EQ(r.out, "MAIN.C:1:#include \"UTIL.H\"\n");
  r = run({"--callers", "check_it"});
  EXPECT_EQ(r.out, "DRIVE.ASM:4:\tcall\tCHECK_IT\nIDEAL.ASM:3:\tcall\tcheck_it\n");
  r = run({"--def", "100"});
  EXPECT_EQ(r.out, "GAME.BAS:3:100 PRINT \"X\"\n");
}

TEST_F(XrefCommandsTest, ACtagsThatIsNoUniversalCtagsIsRefused) {
  fake_ctags("echo 'Exuberant Ctags 5.8'\n");
  const std::unique_ptr<XrefTable> t = table();
  EXPECT_NE(t->problem.find(
                "is no Universal Ctags with its interactive mode (the package universal-ctags"),
            std::string::npos)
      << t->problem;
  EXPECT_TRUE(xref_definitions(*t, "helper").empty());
  EXPECT_EQ(xref_definitions(*t, "IdealProc").size(), 1u);
}

TEST_F(XrefCommandsTest, ACtagsThatDiesOnEveryFileIsReapedAndTold) {
  fake_ctags("echo '{\"_type\": \"program\", \"name\": \"Universal Ctags\"}'\nexit 3\n");
  const std::unique_ptr<XrefTable> t = table();
  EXPECT_NE(t->problem.find("ctags gave no definitions for"), std::string::npos) << t->problem;
  EXPECT_TRUE(xref_definitions(*t, "helper").empty());
  EXPECT_EQ(xref_definitions(*t, "IdealProc").size(), 1u);
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // no child left behind
}

TEST_F(XrefCommandsTest, AHangingCtagsIsStoppedWithTheBuild) {
  fake_ctags("echo '{\"_type\": \"program\", \"name\": \"Universal Ctags\"}'\nexec sleep 600\n");
  release_index();
  ASSERT_TRUE(try_load_index("KORVELTA.NDX").ok);
  XrefBuild* b = xref_build_start(outline_file_names(), 1);
  // The first C file waits on the child, which never answers.
  usleep(100'000);
  int done = -1, total = 0;
  xref_build_progress(b, &done, &total);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(total, 9);
  EXPECT_FALSE(xref_build_finished(b));
  xref_build_stop(b);
  EXPECT_EQ(xref_build_take(b), nullptr);
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(XrefCommandsTest, ABuildPolledAsTheBrowserPollsItEndsWithEveryFileDone) {
  release_index();
  ASSERT_TRUE(try_load_index("KORVELTA.NDX").ok);
  XrefBuild* b = xref_build_start(outline_file_names(), 2);
  int done = 0, total = 0, last = 0;
  while (!xref_build_finished(b)) {
    xref_build_progress(b, &done, &total);
    EXPECT_GE(done, last);  // progress never goes back
    last = done;
    usleep(1000);
  }
  xref_build_progress(b, &done, &total);
  EXPECT_EQ(done, 9);
  EXPECT_EQ(total, 9);
  const std::unique_ptr<XrefTable> t(xref_build_take(b));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(xref_definitions(*t, "helper").size(), 1u);
}

TEST_F(XrefCommandsTest, TagsFileForAnEditor) {
  Ran r = run({"--tags", "."});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::ifstream in("tags");
  std::stringstream s;
  s << in.rdbuf();
  const std::string tags = s.str();
  EXPECT_EQ(tags.substr(0, tags.find("!_TAG_PROGRAM")),
            "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
            "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n");
  for (const char* line :
       {"Check_It\tDRIVE.ASM\t6;\"\tkind:procedure\n", "Helper\tUTIL.C\t6;\"\tkind:function\n",
        "IdealProc\tIDEAL.ASM\t2;\"\tkind:procedure\n", "Outer\tPROG.PAS\t3;\"\tkind:procedure\n",
        "Validate_Target_Drive\tDRIVE.ASM\t2;\"\tkind:procedure\n",
        "helper\tUTIL.C\t2;\"\tkind:function\n", "main\tMAIN.C\t2;\"\tkind:function\n"})
    EXPECT_NE(tags.find(line), std::string::npos) << line;
  EXPECT_EQ(tags.find("\t100\t"), std::string::npos);  // no BASIC line numbers
  // Sorted by bytes, as vi's binary search needs.
  std::vector<std::string> names;
  std::stringstream lines(tags);
  for (std::string l; std::getline(lines, l);)
    if (l[0] != '!') names.push_back(l.substr(0, l.find('\t')));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Nothing else is left in the folder.
  EXPECT_EQ(access(".tags.XXXXXX", F_OK), -1);
}

TEST_F(XrefCommandsTest, TagsRefusesAnArchive) {
  const std::vector<std::pair<std::string, std::string>> members = {
      {"KORVELTA.NDX", index_text("Z", "* A.C  a\n")}, {"A.C", "int a(void) {}\n"}};
  write_file("C.ZIP", build_zip(members));
  const Ran r = run({"--tags", "C.ZIP"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("C.ZIP is an archive; its members are no files an editor opens"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(access("tags", F_OK), -1);
}

}  // namespace
