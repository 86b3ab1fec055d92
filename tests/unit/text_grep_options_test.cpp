// --grep's options from grep: -E, -e, -F, -v, -o, -A, -B, -C, their output
// against GNU grep's on the same files (written with LF, named in index
// order), and the errors of patterns that do not compile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "index/index_loader.h"
#include "index/reading_rules.h"
#include "support/browser_fixture.h"
#include "support/index_fixture.h"
#include "support/text_out_capture.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

namespace {

class GrepOptionsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    capture_.emplace();
    write_file("KORVELTA.NDX", build_index({{"S", {{"G", {"* A.C  a", "* B.C  b", "* C.C  c"}}}}}));
    std::string a;
    for (int i = 0; i < 30; ++i)
      a += i % 7 == 3   ? "\tmov ah, 4Ch\n"
           : i % 5 == 0 ? "int 21h ; call\n"
                        : "line " + std::to_string(i) + "\n";
    write_file("A.C", a);
    write_file("B.C", "ValidateName proc\nx\n\nValidate_2  proc near\nMOV AH,4CH\n");
    write_file("C.C", "aaa b aa\nabcabc\n\n");
  }
  void TearDown() override {
    capture_.reset();
    TempDirTest::TearDown();
  }
  static Ran run(std::vector<std::string> args) {
    args.insert(args.begin(), "--grep");
    return run_text(std::move(args));
  }
  // GNU grep on the files in index order, with names and line numbers.
  static Ran gnu_grep(const std::vector<std::string>& args) {
    std::string command = "LC_ALL=C grep -H -n";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " A.C B.C C.C";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    const int status = pclose(p);
    return {WEXITSTATUS(status), out};
  }

 private:
  std::optional<TextOutCapture> capture_;
};

TEST_F(GrepOptionsTest, AsGnuGrepWritesThem) {
  const std::vector<std::vector<std::string>> option_sets = {
      {},
      {"-v"},
      {"-o"},
      {"-A", "2"},
      {"-B", "1"},
      {"-C", "3"},
      {"-C1"},
      {"-v", "-A", "1"},
      {"-o", "-B", "2"},
      {"-i", "-o"},
      {"-w"},
      {"-w", "-o"},
      {"-l", "-v"},
      {"-c"},
      {"-i", "-v", "-C2"},
  };
  const std::vector<std::vector<std::string>> patterns = {
      {"-E", "-e", "mov\\s+ah,\\s*4ch"},
      {"-E", "-e", "^Validate[a-zA-Z_0-9]*\\s+proc"},
      {"-E", "-e", "a+"},
      {"-E", "-e", "(abc)+|b"},
      {"-E", "-e", "^$"},
      {"-E", "-e", "[0-9]+h"},
      {"-E", "-e", "line 2", "-e", "proc$"},
      {"-F", "-e", "a.b", "-e", "aa"},
      {"-e", "int"},
      {"-E", "-e", "nothing matches this"},
  };
  int written = 0;  // runs with some output
  for (const auto& options : option_sets) {
    for (const auto& pattern : patterns) {
      std::vector<std::string> args = options;
      args.insert(args.end(), pattern.begin(), pattern.end());
      std::string shown;
      for (const std::string& a : args) shown += a + " ";
      // grep -c writes a count for every file, ours only where there is one.
      if (options.size() == 1 && options[0] == "-c") {
        const Ran want = gnu_grep(args);
        std::string nonzero;
        size_t at = 0;
        while (at < want.out.size()) {
          const size_t end = want.out.find('\n', at);
          const std::string line = want.out.substr(at, end - at + 1);
          if (line.find(":0\n") == std::string::npos) nonzero += line;
          at = end + 1;
        }
        const Ran got = run(args);
        EXPECT_EQ(got.out, nonzero) << shown;
        EXPECT_EQ(got.status, want.status) << shown;
        continue;
      }
      const Ran want = gnu_grep(args);
      const Ran got = run(args);
      EXPECT_EQ(got.out, want.out) << shown;
      EXPECT_EQ(got.status, want.status) << shown;
      written += !want.out.empty();
    }
  }
  EXPECT_GT(written, 100);
}

TEST_F(GrepOptionsTest, PatternsOfAnyLengthAndTheModeInForce) {
  const std::string long_literal = std::string(100, 'x');
  write_file("C.C", "y" + long_literal + "y\n" + std::string(99, 'x') + "\n");
  EXPECT_EQ(run({"-e", long_literal}).out, "C.C:1:y" + long_literal + "y\n");
  EXPECT_EQ(run({"-E", "-e", "x{100}"}).out, "C.C:1:y" + long_literal + "y\n");
  // The last of -E and -F decides for every pattern; a TEXT is taken so too.
  EXPECT_EQ(run({"-E", "-F", "x{100}"}).status, 1);
  EXPECT_EQ(run({"-F", "-E", "^y"}).out, "C.C:1:y" + long_literal + "y\n");
  EXPECT_EQ(run({"-e", "4Ch", "-e", "near", "-i"}).out,
            "A.C:4:\tmov ah, 4Ch\nA.C:11:\tmov ah, 4Ch\nA.C:18:\tmov ah, 4Ch\n"
            "A.C:25:\tmov ah, 4Ch\nB.C:4:Validate_2  proc near\nB.C:5:MOV AH,4CH\n");
  // An empty pattern is in every line, as grep has it.
  EXPECT_EQ(run({"-c", "-e", ""}).out, "A.C:30\nB.C:5\nC.C:2\n");
  // The collection after the patterns of -e.
  EXPECT_EQ(run({"-e", "near", "KORVELTA.NDX"}).out, "B.C:4:Validate_2  proc near\n");
}

TEST_F(GrepOptionsTest, PatternsThatDoNotCompile) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"-E", "(a)\\1"}, "brevadok: --grep: not supported: back-references\n"},
      {{"-E", "(ab"}, "brevadok: --grep: bad pattern: missing )\n"},
      {{"-E", "-e", "a", "-e", "[b"}, "brevadok: --grep: pattern 2: bad pattern: missing ]\n"},
      {{"-E", "(?i)x"},
       "brevadok: --grep: not supported: the i flag (the search's case option sets case)\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    const Ran r = run(c.args);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
  }
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"-A", "x", "a"}, {"-C"}, {"-B", "-1", "a"}, {"a", "-e"}}) {
    testing::internal::CaptureStderr();
    const Ran r = run(bad);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(r.status, 255) << bad[0];
  }
}

// Patterns that take a backtracking engine exponential time, on lines of a
// megabyte read whole: they end (RE2 is linear in the line).
TEST_F(GrepOptionsTest, PathologicalPatternsOnLongLines) {
  write_file("C.C", std::string(1 << 20, 'a') + "\n" + std::string(1 << 20, 'x') + "\n");
  whole_files = 1;
  EXPECT_EQ(run({"-c", "-E", "(a*)*b"}).status, 1);
  EXPECT_EQ(run({"-c", "-E", "(x+x+)+y"}).status, 1);
  EXPECT_EQ(run({"-c", "-E", "-e", "^(a+)+$", "-e", "^(x+x+)+$"}).out, "C.C:2\n");
  whole_files = 0;
}

// --color marks each match's span, a pattern's as a literal's (matches
// next to each other in one run).
TEST_F(GrepOptionsTest, ColourMarksEachSpan) {
  const Ran r = run({"--color=always", "-E", "a+|bc"});
  const std::string name = "\033[35mC.C\033[m\033[36m:\033[m\033[32m";
  EXPECT_EQ(r.out.substr(r.out.find(name)),
            name + "1\033[m\033[36m:\033[m\033[01;31maaa\033[m b \033[01;31maa\033[m\n" + name +
                "2\033[m\033[36m:\033[m\033[01;31mabcabc\033[m\n");
}

}  // namespace
