// The plain search: every file loaded, every line compared at every index.
#include "tests/support/plain_search.h"

#include <climits>
#include <cstring>

#include "browser/search.h"
#include "browser/status_bar.h"
#include "browser/view_options.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "tests/support/plain_regex.h"

namespace {

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
bool word(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The comparison at index p: it stops at the first difference, and the
// line's NUL differs from every byte of the text.
bool match_at(const unsigned char* s, int p) {
  const auto* t = reinterpret_cast<const unsigned char*>(find_text);
  for (int i = 0; i < find_len; ++i) {
    const bool same = case_sensitive ? s[p + i] == t[i] : lower(s[p + i]) == lower(t[i]);
    if (!same) return false;
  }
  if (!whole_word) return true;
  return !(p > 0 && word(s[p - 1])) && !word(s[p + find_len]);
}

// A pattern (--regex): its match from 'from' on in a line, on the second
// engine.
MatchSpan regex_at(const unsigned char* s, int len, int from) {
  if (from > len) return {};
  return plain_regex_find(std::string(find_text, size_t(find_len)), !case_sensitive, whole_word,
                          reinterpret_cast<const char*>(s), size_t(len), size_t(from));
}

void take_match(MatchSpan m) {
  search_col = int32_t(m.start);
  match_len = int32_t(m.end - m.start);
  match_found = 1;
}

}  // namespace

void plain_search_next(PlainStop stop) {
  draw_search_row("");
  const int16_t saved_kind = scr_mt_kind;
  scr_mt_kind = MT_OFF;
  const int16_t shown_before = viewer_file;
  if (search_file != -1 && search_file != viewer_file) load_viewer_file(search_file);
  match_found = 0;
  // A pattern goes on at the end of its match (one past an empty one).
  if (view_options.regex && search_col >= 0 && match_len > 0)
    search_col += match_len;
  else
    ++search_col;
  const Window& viewer = window_table[WIN_VIEWER];
  bool done = false, aborted = false;
  while (!done) {
    if (search_file == -1 || search_line >= viewer.count) {
      for (;;) {
        // The files of the search's scope only (--scope).
        search_file = search_file == -1 ? scope_first : int16_t(search_file + 1);
        if (search_file >= scope_stop()) {
          search_file = -1;
          done = true;
          break;
        }
        if (load_viewer_file(search_file)) break;
      }
      draw_search_file(viewer_name);
      search_line = 0;
      search_col = 0;
    }
    if (!done && search_line < viewer.count) {
      const auto* s = reinterpret_cast<const unsigned char*>(viewer.lines[search_line]);
      // Up to the line's NUL, or as stored when the file was read whole;
      // the damaged member's marker holds no text to match.
      const int len =
          viewer_line_matched(viewer.lines[search_line]) ? viewer_line_length(search_line) : 0;
      if (view_options.regex && viewer_line_matched(viewer.lines[search_line])) {
        const MatchSpan m = regex_at(s, len, search_col);
        if (m.found()) {
          take_match(m);
          done = true;
        }
      }
      for (int p = search_col; p < len && !done && !view_options.regex; ++p) {
        if (match_at(s, p)) {
          search_col = int32_t(p);
          match_len = find_len;
          match_found = 1;
          done = true;
        } else {
          search_col = int32_t(p + 1);
        }
      }
    }
    if (!done) {
      search_col = 0;
      ++search_line;
    }
    if (!done && search_file == stop.file && search_line == stop.line) done = aborted = true;
  }
  if (aborted) search_col = -1;
  draw_status_bar();
  if (!match_found && current_window == WIN_VIEWER && viewer_file != shown_before &&
      shown_before >= 0)
    load_viewer_file(shown_before);
  scr_mt_kind = saved_kind;
}

void plain_search_prev(PlainStop stop) {
  draw_search_row("");
  const int16_t saved_kind = scr_mt_kind;
  scr_mt_kind = MT_OFF;
  const int16_t shown_before = viewer_file;
  if (search_file != -1 && search_file != viewer_file) load_viewer_file(search_file);
  match_found = 0;
  const Window& viewer = window_table[WIN_VIEWER];
  // The places of the first line looked at are those before the position.
  int32_t before = search_col;
  if (search_file != -1 && search_line >= viewer.count) {
    search_line = viewer.count - 1;
    before = INT32_MAX;
  }
  // Where the search stands after a pass, as Esc there leaves it.
  auto stand = [] { return search_line + 1 > 0 ? search_line + 1 : 0; };
  bool done = false, aborted = false;
  while (!done) {
    if (search_file == -1 || search_line < 0) {
      for (;;) {
        search_file = int16_t((search_file == -1 ? scope_stop() : search_file) - 1);
        if (search_file < scope_first) {
          search_file = -1;
          done = true;
          break;
        }
        if (load_viewer_file(search_file)) break;
      }
      draw_search_file(viewer_name);
      search_line = viewer.count - 1;
      before = INT32_MAX;
    }
    if (!done && search_line >= 0) {
      const auto* s = reinterpret_cast<const unsigned char*>(viewer.lines[search_line]);
      const int len =
          viewer_line_matched(viewer.lines[search_line]) ? viewer_line_length(search_line) : 0;
      const int from = before < len ? before : len;
      if (view_options.regex && viewer_line_matched(viewer.lines[search_line])) {
        // The last of the matches that follow one another from the first.
        const int64_t limit = before > len ? int64_t(len) + 1 : before;
        MatchSpan last;
        for (MatchSpan m = regex_at(s, len, 0); m.found() && int64_t(m.start) < limit;
             m = regex_at(s, len, int(m.end > m.start ? m.end : m.start + 1)))
          last = m;
        if (last.found()) {
          take_match(last);
          done = true;
        }
      }
      for (int p = from - 1; p >= 0 && !done && !view_options.regex; --p) {
        if (match_at(s, p)) {
          search_col = int32_t(p);
          match_len = find_len;
          match_found = 1;
          done = true;
        }
      }
    }
    if (!done) {
      --search_line;
      before = INT32_MAX;
    }
    if (!done && search_file == stop.file && stand() == stop.line) done = aborted = true;
  }
  if (aborted) {
    search_line = stand();
    search_col = -1;
  } else if (!match_found) {
    search_line = 0;
    search_col = 0;
  }
  draw_status_bar();
  if (!match_found && current_window == WIN_VIEWER && viewer_file != shown_before &&
      shown_before >= 0)
    load_viewer_file(shown_before);
  scr_mt_kind = saved_kind;
}
