// The lines --grep reports against the matches of F and N run to the end
// by the plain search.
#include "tests/support/grep_differential.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "browser/layout.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "collection/byte_source.h"
#include "index/index_loader.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "script_host/script_host.h"
#include "tests/support/plain_search.h"
#include "tests/support/screen_globals.h"
#include "tests/support/temp_dir.h"
#include "textout/text_grep.h"

using Hit = GrepDiffHit;

std::vector<GrepDiffHit> plain_chain(const GrepDiffQuery& q) {
  release_viewer_lines();
  reset_viewer_state();
  reset_search_state();
  snprintf(find_text, sizeof find_text, "%s", q.text.c_str());
  find_len = int16_t(strlen(find_text));
  case_sensitive = !q.ignore_case;
  whole_word = q.whole_word;
  scope_first = q.first_file;
  scope_end = q.end_file;
  view_options.regex = q.regex;
  current_window = WIN_FILES;
  search_file = -1;
  std::vector<Hit> hits;
  for (;;) {
    plain_search_next(PlainStop{});
    if (!match_found) break;
    const Hit h{search_file, search_line, viewer_file_line(search_line),
                std::string(window_table[WIN_VIEWER].lines[search_line],
                            size_t(viewer_line_length(search_line)))};
    if (hits.empty() || hits.back() != h) hits.push_back(h);
    current_window = WIN_VIEWER;
  }
  return hits;
}

namespace {

// Each hit as a record of what it holds, made on any thread.
GrepNext collect(const void*, const GrepHit& hit, GrepFileOut* out) {
  const int32_t numbers[3] = {hit.file_line, hit.piece, hit.line};
  const uint64_t length = hit.length;
  out->text.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  out->text.append(reinterpret_cast<const char*>(&length), sizeof length);
  out->text.append(hit.text, hit.length);
  return GREP_ON;
}

bool collected(void* context, int16_t, GrepFileOut* out) {
  auto& hits = *static_cast<std::vector<Hit>*>(context);
  const std::string& t = out->text;
  for (size_t at = 0; at < t.size();) {
    int32_t numbers[3];
    uint64_t length;
    memcpy(numbers, t.data() + at, sizeof numbers);
    memcpy(&length, t.data() + at + sizeof numbers, sizeof length);
    at += sizeof numbers + sizeof length;
    hits.push_back({numbers[0], numbers[1], numbers[2], t.substr(at, size_t(length))});
    at += size_t(length);
  }
  return true;
}

std::string describe(const std::vector<Hit>& hits, size_t from) {
  std::string s;
  for (size_t i = from; i < hits.size() && i < from + 4; ++i)
    s += " (" + std::to_string(hits[i].file) + "," + std::to_string(hits[i].line) + "," +
         std::to_string(hits[i].file_line) + " [" + hits[i].text.substr(0, 40) + "])";
  return s.empty() ? " nothing" : s;
}

}  // namespace

std::string grep_differential(const std::vector<std::string>& files_lines,
                              const std::vector<DiffFile>& files,
                              const std::vector<GrepDiffQuery>& queries, int threads, long* lines,
                              bool whole, unsigned long* opens, unsigned long* bytes) {
  const TempDir temp("brevadok-grepdiff", memory_temp_base());
  if (temp.path().empty()) return "mkdtemp failed";
  const std::string& dir = temp.path();
  write_diff_collection(dir, files_lines, files);

  std::string fault;
  long found = 0;
  const uint8_t saved_whole = whole_files;
  whole_files = whole;
  load_index((dir + "/KORVELTA.NDX").c_str());
  reset_ranges();
  {
    ScreenGlobalsGuard screen_globals;
    pc::ScriptHost host(80, 25);
    host.logging = false;
    setup_screen();
    for (size_t i = 0; i < queries.size() && fault.empty(); ++i) {
      const GrepDiffQuery& q = queries[i];
      const std::vector<Hit> plain = plain_chain(q);
      GrepQuery g;
      g.text = q.text;
      g.ignore_case = q.ignore_case;
      g.whole_word = q.whole_word;
      g.regex = q.regex;
      if (q.regex) g.patterns = {q.text};
      g.threads = threads;
      std::vector<Hit> grep;
      release_viewer_lines();
      reset_viewer_state();
      const ByteSourceCounts before = byte_source_counts();
      const long n = grep_collection(g, collect, collected, &grep);
      const ByteSourceCounts read = byte_source_counts();
      if (opens != nullptr) *opens += read.files_opened - before.files_opened;
      if (bytes != nullptr) *bytes += read.file_bytes - before.file_bytes;
      found += n;
      if (grep != plain || n != long(grep.size())) {
        size_t at = 0;
        while (at < grep.size() && at < plain.size() && grep[at] == plain[at]) ++at;
        fault = "query " + std::to_string(i) + " [" + q.text + "]: from hit " + std::to_string(at) +
                " grep" + describe(grep, at) + ", plain" + describe(plain, at);
      }
    }
    release_viewer_lines();
    reset_viewer_state();
    reset_search_state();
    view_options.regex = 0;
  }
  release_index();
  whole_files = saved_whole;
  if (lines != nullptr) *lines = found;
  return fault;
}
