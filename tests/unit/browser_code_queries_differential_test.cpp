// The browser's lists of the code queries against the text commands of the
// same queries, on a generated collection of the four languages: the same
// lines, in the same order, with the same texts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/code_gen.h"
#include "browser/code_query.h"
#include "browser/layout.h"
#include "index/index_loader.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "support/browser_fixture.h"
#include "support/locale_c.h"
#include "textout/text_command.h"
#include "textout/text_output.h"

namespace {

class CodeQueriesDifferentialTest : public BrowserTest {
 protected:
  // The rows of the browser's query, as grep's form writes them.
  static std::vector<std::string> browser_rows(CodeQuery q, const std::string& name) {
    CodeList list;
    EXPECT_TRUE(run_code_query(q, name, &list));
    std::vector<std::string> out;
    for (const CodeRow& r : list.rows) {
      char file[13];
      file_line_name(r.file, file);
      out.push_back(std::string(file) + ":" + std::to_string(r.line) + ":" + r.text);
    }
    return out;
  }

  static std::vector<std::string> command_rows(const char* command, const std::string& name) {
    release_index();
    std::vector<std::string> args = {"brevadok", command, name, "KORVELTA.NDX"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    int status = -1;
    EXPECT_TRUE(run_text_command(int(argv.size()), argv.data(), &status));
    std::istringstream in(out_take_for_test());
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    EXPECT_EQ(status, out.empty() ? 1 : 0) << command << " " << name;
    return out;
  }
};

TEST_F(CodeQueriesDifferentialTest, ListsAreTheTextCommandsLines) {
  const LocaleC c_locale;  // the commands write the stored bytes
  CodeSpec spec;
  spec.files = 24;
  CodeManifest m;
  std::string error;
  ASSERT_TRUE(generate_code_collection(".", spec, &m, &error)) << error;
  // Names of every language, each asked in its own case and in capitals
  // (a folding language finds both, C only the first).
  std::set<std::string> names;
  for (size_t k = 0; k < m.defs.size(); k += 7) {
    names.insert(m.defs[k].name);
    std::string upper = m.defs[k].name;
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 32);
    names.insert(upper);
  }
  std::set<std::string> included;
  for (const CodeInclude& i : m.includes) included.insert(i.included);

  struct Asked {
    CodeQuery query;
    const char* command;
    std::string name;
    std::vector<std::string> rows;
  };
  std::vector<Asked> asked;
  out_to_buffer_for_test = true;
  {
    std::ifstream in("KORVELTA.NDX", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    open(text.str(), 80, 25);
  }
  const std::pair<CodeQuery, const char*> queries[] = {{QUERY_DEFINITIONS, "--def"},
                                                       {QUERY_USES, "--refs"},
                                                       {QUERY_CALLERS, "--callers"},
                                                       {QUERY_CALLEES, "--callees"}};
  for (const std::string& n : names)
    for (const auto& [q, command] : queries) asked.push_back({q, command, n, browser_rows(q, n)});
  for (const std::string& f : included)
    asked.push_back({QUERY_INCLUDERS, "--includers", f, browser_rows(QUERY_INCLUDERS, f)});
  size_t some = 0;
  for (const Asked& a : asked) {
    some += a.rows.empty() ? 0 : 1;
    EXPECT_EQ(a.rows, command_rows(a.command, a.name)) << a.command << " " << a.name;
  }
  EXPECT_GT(some, asked.size() / 2);
  out_take_for_test();
  out_to_buffer_for_test = false;
}

}  // namespace
