// Runs a chain of searches with the fast search and the plain one and
// compares the state after each.
#include "tests/support/search_differential.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "browser/layout.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "collection/byte_source.h"
#include "index/index_loader.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "script_host/script_host.h"
#include "tests/support/plain_search.h"
#include "tests/support/screen_globals.h"
#include "tests/support/temp_dir.h"

namespace {

int64_t stepping_ns = 0;
// Every reading of the clock is a millisecond later: the fast search asks
// for a key at every place it looks at the time.
int64_t stepping_clock() { return stepping_ns += 1'000'000; }

struct State {
  int16_t file;
  int32_t line, col;
  uint8_t found;
  int32_t len;  // the match's length, when there is one
  int16_t viewer_file;
  std::string viewer_name;
  std::vector<std::string> lines;  // markers as "<not found>", "<truncated>"
  std::string status;

  bool operator==(const State&) const = default;
};

std::string describe(const State& s) {
  char head[160];
  snprintf(head, sizeof head, "pos (%d, %d, %d) found %d len %d viewer %d [%s] %zu lines", s.file,
           s.line, s.col, s.found, s.len, s.viewer_file, s.viewer_name.c_str(), s.lines.size());
  std::string out = head;
  for (size_t i = 0; i < s.lines.size() && i < 6; ++i) out += "\n    | " + s.lines[i];
  return out;
}

State snapshot(const pc::ScriptHost& host) {
  State s{search_file, search_line, search_col, match_found, match_found ? match_len : 0,
          viewer_file, viewer_name, {},         {}};
  const Window& v = window_table[WIN_VIEWER];
  for (int i = 0; i < v.count; ++i) {
    if (v.lines[i] == not_found_marker)
      s.lines.push_back("<not found>");
    else if (v.lines[i] == truncated_marker)
      s.lines.push_back("<truncated>");
    else if (v.lines[i] == damaged_marker)
      s.lines.push_back("<damaged>");
    else
      s.lines.emplace_back(v.lines[i], size_t(viewer_line_length(i)));
  }
  s.status = host.row_text(screen_rows);
  return s;
}

// The part of the find and next commands around search_next that the next
// search depends on.
void begin(const DiffSearch& d) {
  if (d.start == DiffSearch::NEXT || d.start == DiffSearch::PREV) return;
  snprintf(find_text, sizeof find_text, "%s", d.text.c_str());
  find_len = int16_t(strlen(find_text));
  case_sensitive = !d.ignore_case;
  whole_word = d.whole_word;
  view_options.regex = d.regex;
  if (d.start == DiffSearch::FROM_VIEWER && d.viewer_line < window_table[WIN_FILES].count) {
    load_viewer_file(d.viewer_line);
    current_window = WIN_VIEWER;
    Window& v = window_table[WIN_VIEWER];
    v.first_visible = d.viewer_top < v.count ? d.viewer_top : 0;
    search_file = viewer_file;
    search_line = v.first_visible;
    search_col = -1;
  } else {
    current_window = WIN_FILES;
    search_file = -1;
  }
}

void after(bool found) {
  if (!found) return;
  Window& v = window_table[WIN_VIEWER];
  v.range_start = 0;
  v.range_end = v.count;
  v.first_visible = 0;
  current_window = WIN_VIEWER;
}

void start_over() {
  release_viewer_lines();
  reset_viewer_state();
  reset_search_state();
  current_window = WIN_FILES;
}

}  // namespace

void write_diff_collection(const std::string& dir, const std::vector<std::string>& files_lines,
                           const std::vector<DiffFile>& files) {
  auto write = [&](const std::string& name, const std::string& bytes) {
    FILE* f = fopen((dir + "/" + name).c_str(), "wb");
    if (f == nullptr) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  };
  std::string index =
      "| +++ Differential\n| ~~~ Search\n|NOTES:\n\n/***/\n   S\n/***/\n/===/\n   G\n/===/\n";
  for (const std::string& line : files_lines) index += line + "\n";
  write("KORVELTA.NDX", index);
  for (const DiffFile& f : files) write(f.name, f.bytes);
}

std::string search_differential(const std::vector<std::string>& files_lines,
                                const std::vector<DiffFile>& files,
                                const std::vector<DiffSearch>& searches, int threads,
                                DiffStats* stats, bool whole, size_t threaded_searches) {
  DiffStats unused;
  if (stats == nullptr) stats = &unused;
  const TempDir temp("brevadok-diff", memory_temp_base());
  if (temp.path().empty()) return "mkdtemp failed";
  const std::string& dir = temp.path();
  write_diff_collection(dir, files_lines, files);

  std::string fault;
  const uint8_t saved_whole = whole_files;
  whole_files = whole;
  load_index((dir + "/KORVELTA.NDX").c_str());
  reset_ranges();
  {
    ScreenGlobalsGuard screen_globals;
    pc::ScriptHost host(80, 25);
    host.logging = false;
    setup_screen();
    const auto saved_clock = search_clock_ns;
    const int saved_threads = search_threads;
    search_clock_ns = stepping_clock;

    std::vector<State> fast;
    std::vector<PlainStop> stops;
    start_over();
    const ByteSourceCounts before = byte_source_counts();
    for (size_t i = 0; i < searches.size(); ++i) {
      const DiffSearch& d = searches[i];
      search_threads = i < threaded_searches ? threads : 0;
      begin(d);
      if (d.other_hold >= 0) host.push_key('z', d.other_hold);
      if (d.esc_hold >= 0) host.push_key(KEY_ESC, d.esc_hold);
      if (find_len > 0) d.start == DiffSearch::PREV ? search_prev() : search_next();
      while (host.keys_left() > 0) host.take_key();
      fast.push_back(snapshot(host));
      const State& s = fast.back();
      // Only an aborted search ends with its column at -1.
      const bool aborted = find_len > 0 && s.col == -1 && !s.found;
      stops.push_back(aborted ? PlainStop{s.file, s.line} : PlainStop{});
      after(s.found);
      ++stats->searches;
      stats->matches += s.found;
      stats->aborts += aborted;
    }
    const ByteSourceCounts read = byte_source_counts();
    stats->fast_opens += read.files_opened - before.files_opened;
    stats->fast_bytes += read.file_bytes - before.file_bytes;
    search_clock_ns = saved_clock;
    search_threads = saved_threads;

    start_over();
    for (size_t i = 0; i < searches.size() && fault.empty(); ++i) {
      begin(searches[i]);
      if (find_len > 0)
        searches[i].start == DiffSearch::PREV ? plain_search_prev(stops[i])
                                              : plain_search_next(stops[i]);
      const State plain = snapshot(host);
      if (!(plain == fast[i]))
        fault = "search " + std::to_string(i) + ": fast " + describe(fast[i]) + "\n  plain " +
                describe(plain) + (fast[i].status != plain.status ? "\n  status rows differ" : "");
      after(plain.found);
    }
    start_over();
  }
  release_index();
  whole_files = saved_whole;
  return fault;
}
