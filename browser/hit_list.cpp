// The hit list: the search of --grep run into a HitWindow while it is shown,
// its own key loop, and the walk of its hits with N and P.
#include "browser/hit_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "browser/code_list.h"
#include "browser/help_window.h"
#include "browser/input_dispatch.h"
#include "browser/key_table.h"
#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/screen_resize.h"
#include "browser/search.h"
#include "browser/search_run.h"
#include "browser/status_bar.h"
#include "browser/view_options.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "textout/text_grep.h"

HitWindow hit_list;

namespace {

// Where & was pressed, for the Esc that leaves the list.
struct ListFrom {
  int16_t window = WIN_SECTIONS;
  int16_t viewer_return = WIN_FILES;
  int16_t viewer_file = -1;
  int32_t first_visible = 0;
  int32_t hoffset = 0;
};
ListFrom from;

// The search the list was made by: the viewer is shown its hits with it.
struct ListQuery {
  char text[sizeof find_text] = "";
  int16_t len = 0;
  uint8_t case_sensitive = 1;
  uint8_t whole_word = 0;
  bool regex = false;  // the text is a pattern (--regex)
  std::string where;   // its scope in words, when not the whole collection
};
ListQuery query;

bool walking = false;
int32_t walk_at = 0;

// The running search: when the keyboard is asked next, whether Esc stopped
// it, whether the window shows fewer rows than it has.
struct Fill {
  int64_t next_poll = 0;
  int64_t first_screen_by = 0;  // no poll before then while the first page fills
  bool esc = false;
  bool changed = false;
};
Fill fill;
constexpr int64_t FIRST_SCREEN_NS = 50'000'000;

// Where the list's search ran, when not in the whole collection.
std::string scope_words() {
  switch (search_scope) {
    case SCOPE_SECTION: return "; in section " + std::to_string(scope_place + 1);
    case SCOPE_GROUP: return "; in group " + std::to_string(scope_place + 1);
    case SCOPE_FILE: {
      if (scope_first >= scope_end) return "; in no file";
      char name[13];
      file_line_name(scope_first, name);
      return std::string("; in ") + name;
    }
    default: return "";
  }
}

std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The count and the options, on the bottom border.
std::string footer(bool running) {
  const HitRows& rows = hit_list.rows;
  std::string s;
  if (running) s = "Searching... ";
  s += plural(long(rows.rows.size()), "hit", "hits") + " in " + plural(rows.files, "file", "files");
  if (fill.esc) s += " (stopped)";
  s += query.case_sensitive ? "; case sensitive" : "; any case";
  if (query.whole_word) s += ", whole words";
  if (query.regex) s += ", a regular expression";
  s += query.where;
  if (running) s += "; Esc stops";
  return s;
}

void draw_list(bool running) {
  hit_list.footer = footer(running);
  draw_hit_window(hit_list);
}

// Each hit as a record (the piece, the file's line, the text's length, the
// text), made on whichever thread read the file.
GrepNext record(const void*, const GrepHit& hit, GrepFileOut* out) {
  const int32_t numbers[3] = {hit.piece, hit.line, int32_t(hit.length)};
  out->text.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  out->text.append(hit.text, hit.length);
  return GREP_ON;
}

// A file's records, in index order, into the list's rows.
bool take(void*, int16_t file, GrepFileOut* out) {
  const std::string& t = out->text;
  for (size_t at = 0; at + 3 * sizeof(int32_t) <= t.size();) {
    int32_t numbers[3];
    memcpy(numbers, t.data() + at, sizeof numbers);
    at += sizeof numbers;
    hit_rows_add(&hit_list.rows, file, numbers[1], numbers[0], t.data() + at, size_t(numbers[2]));
    at += size_t(numbers[2]);
  }
  fill.changed = true;
  return !fill.esc;
}

// The key poll of the running search: the rows found so far drawn (the
// frame goes out as the keyboard is asked), the list's movement keys
// taken, a resize followed; Esc stops the search.
bool poll(void*) {
  const int64_t now = search_clock_ns();
  if (now < fill.next_poll) return true;
  // A frame goes out at a poll, and the next not before the terminal's
  // frame interval: the first one waits a moment for a page of rows.
  const int16_t height = window_table[WIN_NOTES].inner_height;
  if (now < fill.first_screen_by && int32_t(hit_list.rows.rows.size()) < height) return true;
  if (fill.changed) draw_list(true);
  fill.changed = false;
  while (!fill.esc && scr_key_ready()) {
    const uint16_t key = scr_read_key();
    if (key == KEY_ESC) {
      fill.esc = true;
    } else if (key == KEY_RESIZE) {
      if (redraw_for_new_size()) draw_search_row("");
      hit_window_fit(&hit_list);
      draw_list(true);
    } else if (hit_window_move(&hit_list, key)) {
      draw_list(true);
    }
  }
  fill.next_poll = search_clock_ns() + SEARCH_POLL_NS;
  return !fill.esc;
}

// Runs the search of the list's query into the list.
void fill_list() {
  hit_rows_clear(&hit_list.rows);
  hit_list.cursor = hit_list.first_visible = hit_list.hoffset = 0;
  hit_list.title = std::string("Hits: ") + query.text;
  fill = Fill{};
  fill.next_poll = search_clock_ns() + SEARCH_POLL_NS;
  fill.first_screen_by = fill.next_poll + FIRST_SCREEN_NS;
  const int16_t saved_kind = scr_mt_kind;
  scr_mt_kind = MT_OFF;  // the polls give no time away, as the search's
  draw_search_row("");
  draw_list(true);

  GrepQuery q;
  q.text.assign(query.text, size_t(query.len));
  q.regex = query.regex;
  if (q.regex) q.patterns.push_back(q.text);
  q.ignore_case = !query.case_sensitive;
  q.whole_word = query.whole_word;
  q.threads = search_threads;
  q.poll = poll;
  q.first_file = scope_first;
  q.end_file = scope_end;
  grep_collection(q, record, take, nullptr);

  scr_mt_kind = saved_kind;
  draw_status_bar();
  // The search read files through the viewer: it shows its file again.
  if (from.viewer_file >= 0 && viewer_file != from.viewer_file) load_viewer_file(from.viewer_file);
}

// The viewer at hit i, the match highlighted and centred, as a search leaves it.
void open_hit(int32_t i) {
  const HitRow& r = hit_list.rows.rows[size_t(i)];
  walking = true;
  walk_at = hit_list.cursor = i;
  hit_window_fit(&hit_list);
  memcpy(find_text, query.text, sizeof query.text);
  find_len = query.len;
  case_sensitive = query.case_sensitive;
  whole_word = query.whole_word;
  load_viewer_file(r.file);
  const Window& v = window_table[WIN_VIEWER];
  search_file = r.file;
  search_line = r.piece;
  search_col = 0;
  match_len = 0;
  if (r.piece < v.count) {
    // The file may have changed since: then the line is shown, nothing marked.
    const LineMatch m = find_in_text(v.lines[r.piece], viewer_line_length(r.piece), 0);
    if (m.start >= 0) {
      search_col = m.start;
      match_len = m.end - m.start;
    }
  }
  match_found = 1;
  show_search_result();
  viewer_return = WIN_HIT_LIST;
}

// Esc in the list: back to where & was pressed, the viewer as it was there.
void close_list() {
  current_window = from.window;
  if (from.window != WIN_VIEWER) return;
  viewer_return = from.viewer_return;
  Window& v = window_table[WIN_VIEWER];
  if (from.viewer_file >= 0 && viewer_file != from.viewer_file) load_viewer_file(from.viewer_file);
  v.range_start = 0;
  v.range_end = v.count;
  v.first_visible = from.first_visible;
  v.hoffset = from.hoffset;
}

// The list's own key loop, until Enter opens a hit, Esc leaves or the user quits.
void show_list() {
  for (;;) {
    follow_screen_size();
    hit_window_fit(&hit_list);
    draw_list(false);
    const Input in = read_input();
    const OptionField field = key_field(in.key);
    if (in.key == KEY_ESC) {
      close_list();
      return;
    }
    if (field == RUN_QUIT) {
      quit_requested = true;
      return;
    }
    if (field == RUN_HELP_WINDOW) {
      if (show_help()) {
        quit_requested = true;
        return;
      }
      continue;
    }
    if (in.key == KEY_ENTER) {
      if (hit_list.rows.rows.empty()) continue;
      open_hit(hit_list.cursor);
      return;
    }
    hit_window_move(&hit_list, in.key);
  }
}

}  // namespace

void hit_list_command() {
  int32_t& hoffset = window_table[current_window].hoffset;
  const int32_t hoffset_before = hoffset;
  hoffset = 0;
  // & in the viewer of a hit: the new list takes the old one's place, and
  // Esc from it goes where the old one's went.
  const bool replaces = current_window == WIN_VIEWER && viewer_return == WIN_HIT_LIST;
  if (!find_dialog()) {
    hoffset = hoffset_before;  // cancelled (--esc-cancels): as it was
    return;
  }
  if (find_len <= 0) return;
  if (search_pattern_error() != nullptr) {
    draw_status_message(search_pattern_error());  // a pattern that does not compile
    return;
  }
  if (!replaces) {
    const Window& v = window_table[WIN_VIEWER];
    from = {current_window, viewer_return, viewer_file, v.first_visible, v.hoffset};
  }
  walking = false;
  stop_code_list_walk();  // N and P walk this list, the one opened last
  memcpy(query.text, find_text, sizeof query.text);
  query.len = find_len;
  query.case_sensitive = case_sensitive;
  query.whole_word = whole_word;
  query.regex = view_options.regex;
  query.where = scope_words();
  fill_list();
  show_list();
}

void reopen_hit_list() { show_list(); }

bool hit_walk_step(int step) {
  if (!walking) return false;
  const int32_t at = walk_at + step;
  if (at < 0 || at >= int32_t(hit_list.rows.rows.size())) {
    if (view_options.messages) draw_status_message("No more matches");
    return true;
  }
  open_hit(at);
  return true;
}

void hit_walk_end() { walking = false; }

void reset_hit_list() {
  hit_list = HitWindow{};
  from = ListFrom{};
  query = ListQuery{};
  walking = false;
  walk_at = 0;
  fill = Fill{};
}
