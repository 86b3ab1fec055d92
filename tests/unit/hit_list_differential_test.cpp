// The hit list against --grep's output and against F then N run to the end
// by the plain search, on generated collections: the same lines, in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/hit_list.h"
#include "browser/main_loop.h"
#include "index/index_loader.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"
#include "tests/support/diff_generator.h"
#include "tests/support/grep_differential.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

namespace {

class HitListDifferential : public BrowserTest {
 protected:
  // The C locale: --grep writes the stored bytes, as the list holds them.
  void SetUp() override {
    BrowserTest::SetUp();
    const char* lc = getenv("LC_ALL");
    had_lc_ = lc != nullptr;
    saved_lc_ = had_lc_ ? lc : "";
    setenv("LC_ALL", "C", 1);
    out_to_buffer_for_test = true;
  }
  void TearDown() override {
    out_take_for_test();
    out_to_buffer_for_test = false;
    if (had_lc_)
      setenv("LC_ALL", saved_lc_.c_str(), 1);
    else
      unsetenv("LC_ALL");
    BrowserTest::TearDown();
  }

  // --grep's output for the query on the collection in the directory.
  static std::string grep_output(const GrepDiffQuery& q) {
    release_index();
    std::vector<std::string> args = {"brevadok", "--grep", q.text};
    if (q.ignore_case) args.push_back("-i");
    if (q.whole_word) args.push_back("-w");
    args.push_back("-s");
    args.push_back("KORVELTA.NDX");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int status = -1;
    out_take_for_test();
    EXPECT_TRUE(run_text_command(int(argv.size()), argv.data(), &status));
    return out_take_for_test();
  }

  // The hit list of the query, made with & and the dialog's answers.
  void list(const GrepDiffQuery& q) {
    type("&");
    host->push_key(KEY_ESC, KEY_HOLD);
    type(q.text.c_str());
    host->push_key(KEY_ENTER, KEY_HOLD);
    host->push_key(q.ignore_case ? 'n' : 'y', KEY_HOLD);
    host->push_key(q.whole_word ? 'y' : 'n', KEY_HOLD);
    press({});
  }

  // Every query on one collection: the empty string, or what differed.
  std::string compare(const std::vector<std::string>& lines, const std::vector<DiffFile>& files,
                      const std::vector<GrepDiffQuery>& queries, long* total) {
    write_diff_collection(dir, lines, files);
    std::vector<std::string> grep;
    for (const GrepDiffQuery& q : queries) grep.push_back(grep_output(q));
    release_index();
    std::ifstream in("KORVELTA.NDX", std::ios::binary);
    std::stringstream index;
    index << in.rdbuf();
    open(index.str(), 80, 25);
    for (size_t i = 0; i < queries.size(); ++i) {
      const GrepDiffQuery& q = queries[i];
      list(q);
      std::string shown;
      std::vector<GrepDiffHit> rows;
      for (size_t r = 0; r < hit_list.rows.rows.size(); ++r) {
        shown += hit_row_text(hit_list.rows, r) + "\n";
        const HitRow& h = hit_list.rows.rows[r];
        rows.push_back({h.file, h.piece, h.line, hit_list.rows.texts.substr(h.text_at, h.length)});
      }
      *total += long(rows.size());
      const std::string what = "query " + std::to_string(i) + " [" + q.text + "]";
      if (shown != grep[i]) return what + ": the list\n" + shown + "--grep\n" + grep[i];
      if (rows != plain_chain(q)) return what + ": the list and F, N differ";
    }
    return "";
  }

 private:
  std::string saved_lc_;
  bool had_lc_ = false;
};

TEST_F(HitListDifferential, GeneratedCollections) {
  long total = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    Generator g(seed);
    std::vector<std::string> lines;
    std::vector<DiffFile> files;
    const unsigned count = 1 + g.pick(10);
    for (unsigned i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(i) + ".C";
      switch (g.pick(6)) {
        case 0: lines.push_back("* M" + std::to_string(i) + ".C  missing"); break;
        case 1: lines.push_back("   Works in place."); break;
        case 2: lines.push_back("* F" + std::to_string(g.pick(count)) + ".C  again"); break;
        default: lines.push_back("* " + name + "  a file"); break;
      }
      files.push_back({name, g.content()});
    }
    std::vector<GrepDiffQuery> queries;
    for (int k = 0; k < 3; ++k) queries.push_back({g.word(), g.pick(2) == 0, g.pick(3) == 0});
    const std::string fault = compare(lines, files, queries, &total);
    ASSERT_EQ(fault, "") << "seed " << seed;
    TearDown();
    SetUp();
  }
  EXPECT_GT(total, 200);
}

}  // namespace
