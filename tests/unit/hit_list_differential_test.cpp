// The hit list against --grep's output and against F then N run to the end
// by the plain search, on generated collections: the same lines, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "browser/hit_list.h"
#include "browser/main_loop.h"
#include "browser/navigation.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "index/index_loader.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "support/browser_fixture.h"
#include "support/text_out_capture.h"
#include "tests/support/diff_generator.h"
#include "tests/support/grep_differential.h"
#include "tests/support/plain_search.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

namespace {

class HitListDifferential : public BrowserTest {
 protected:
  // The C locale: --grep writes the stored bytes, as the list holds them.
  void SetUp() override {
    BrowserTest::SetUp();
    capture_.emplace();
  }
  void TearDown() override {
    capture_.reset();
    BrowserTest::TearDown();
  }

  // --grep's output for the query on the collection in the directory.
  static std::string grep_output(const GrepDiffQuery& q, const std::string& scope = "") {
    release_index();
    std::vector<std::string> args = {"brevadok", "--grep", q.text};
    if (!scope.empty()) args.push_back("--scope=" + scope);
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

  // The hit list of the query, made with & and the dialog's answers (and
  // with --scope, the place's letter).
  void list(const GrepDiffQuery& q, char place = 0) {
    type("&");
    host->push_key(KEY_ESC, KEY_HOLD);
    type(q.text.c_str());
    host->push_key(KEY_ENTER, KEY_HOLD);
    host->push_key(q.ignore_case ? 'n' : 'y', KEY_HOLD);
    host->push_key(q.whole_word ? 'y' : 'n', KEY_HOLD);
    if (place != 0) host->push_key(uint8_t(place), KEY_HOLD);
    press({});
  }
  // The list's rows as grep writes them, and as the plain search's hits.
  static std::string shown_rows(std::vector<GrepDiffHit>* rows) {
    std::string shown;
    for (size_t r = 0; r < hit_list.rows.rows.size(); ++r) {
      shown += hit_row_text(hit_list.rows, r) + "\n";
      const HitRow& h = hit_list.rows.rows[r];
      rows->push_back({h.file, h.piece, h.line, hit_list.rows.texts.substr(h.text_at, h.length)});
    }
    return shown;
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
      std::vector<GrepDiffHit> rows;
      const std::string shown = shown_rows(&rows);
      *total += long(rows.size());
      const std::string what = "query " + std::to_string(i) + " [" + q.text + "]";
      if (shown != grep[i]) return what + ": the list\n" + shown + "--grep\n" + grep[i];
      if (rows != plain_chain(q)) return what + ": the list and F, N differ";
    }
    return "";
  }

 private:
  std::optional<TextOutCapture> capture_;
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

// F then N (or P) until nothing more is found, by the browser's search
// (the read-ahead, its pre-filter) or the plain one, in the scope of the
// query; each line once.
std::vector<GrepDiffHit> search_chain(const GrepDiffQuery& q, bool back = false,
                                      bool plain = false) {
  reset_search_state();
  snprintf(find_text, sizeof find_text, "%s", q.text.c_str());
  find_len = int16_t(strlen(find_text));
  case_sensitive = !q.ignore_case;
  whole_word = q.whole_word;
  scope_first = q.first_file;
  scope_end = q.end_file;
  current_window = WIN_FILES;
  std::vector<GrepDiffHit> hits;
  for (;;) {
    if (plain)
      back ? plain_search_prev(PlainStop{}) : plain_search_next(PlainStop{});
    else
      back ? search_prev() : search_next();
    if (!match_found) break;
    const GrepDiffHit h{search_file, search_line, viewer_file_line(search_line),
                        std::string(window_table[WIN_VIEWER].lines[search_line],
                                    size_t(viewer_line_length(search_line)))};
    if (hits.empty() || !(hits.back() == h)) hits.push_back(h);
    current_window = WIN_VIEWER;
  }
  return hits;
}

// Every scope: the files in sections and groups of their own, the place
// chosen where the bars stand (a file's section, group and entry), the list
// against --grep --scope and against F then N within the same Files lines.
TEST_F(HitListDifferential, EveryScope) {
  long total = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    Generator g(seed);
    const unsigned count = 3 + g.pick(8);
    std::vector<SectionSpec> outline;
    for (unsigned i = 0; i < count; ++i) {
      const std::string name = "F" + std::to_string(g.pick(count)) + ".C";
      if (i == 0 || g.pick(3) == 0) outline.push_back({"Section " + std::to_string(i), {}});
      if (outline.back().groups.empty() || g.pick(2) == 0)
        outline.back().groups.push_back({"Group " + std::to_string(i), {}});
      std::vector<std::string>& files = outline.back().groups.back().files;
      files.push_back("* " + name + "  a file");
      if (g.pick(4) == 0) files.push_back("   described");
    }
    for (unsigned i = 0; i < count; ++i) write_file("F" + std::to_string(i) + ".C", g.content());
    const std::string index = build_index(outline);
    write_file("KORVELTA.NDX", index);
    const GrepDiffQuery q{g.word(), g.pick(2) == 0, g.pick(3) == 0};
    // The place: the first entry of a file's name, and its section and group.
    open(index, 80, 25);
    const std::string picked = "F" + std::to_string(g.pick(count)) + ".C";
    int16_t f = 0;
    for (int16_t k = int16_t(window_table[WIN_FILES].count - 1); k >= 0; --k) {
      char name[13];
      file_line_name(k, name);
      if (window_table[WIN_FILES].owner[k] == -1 && picked == name) f = k;
    }
    char name[13];
    file_line_name(f, name);
    const int32_t group = parent_line(WIN_GROUPS, f);
    const int32_t section = parent_line(WIN_SECTIONS, group);
    struct Place {
      char key;
      std::string where;
      int16_t first, end;
    };
    std::vector<Place> places = {{'a', "", 0, -1}};
    Place p{'s', "section:" + std::to_string(section + 1), 0, 0};
    section_files(section, &p.first, &p.end);
    places.push_back(p);
    p = {'g', "group:" + std::to_string(group + 1), 0, 0};
    group_files(group, &p.first, &p.end);
    places.push_back(p);
    p = {'f', std::string("file:") + name, 0, 0};
    entry_files(f, &p.first, &p.end);
    places.push_back(p);
    for (const Place& at : places) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " " + at.where + " [" + q.text + "]");
      const std::string grep = grep_output(q, at.where);
      release_index();
      open(index, 80, 25);
      view_options.scope = 1;
      follow_file(f);
      current_window = WIN_FILES;
      list(q, at.key);
      std::vector<GrepDiffHit> rows;
      ASSERT_EQ(shown_rows(&rows), grep);
      GrepDiffQuery scoped = q;
      scoped.first_file = at.first;
      scoped.end_file = at.end;
      const std::vector<GrepDiffHit> plain = plain_chain(scoped);
      ASSERT_EQ(rows.size(), plain.size()) << at.first << " " << at.end;
      for (size_t k = 0; k < rows.size(); ++k)
        ASSERT_TRUE(rows[k] == plain[k])
            << at.first << "-" << at.end << " " << k << ": " << rows[k].file << "," << rows[k].line
            << " " << plain[k].file << "," << plain[k].line;
      // F then N by the browser's own search, within the same lines.
      EXPECT_TRUE(search_chain(scoped) == plain);
      // P from the end of the scope: the same lines the other way round.
      std::vector<GrepDiffHit> back = search_chain(scoped, true);
      EXPECT_TRUE(back == search_chain(scoped, true, true));
      std::reverse(back.begin(), back.end());
      EXPECT_TRUE(back == plain);
      total += long(rows.size());
    }
    TearDown();
    SetUp();
  }
  EXPECT_GT(total, 50);
}

}  // namespace
