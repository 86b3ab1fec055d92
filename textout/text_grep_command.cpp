// --grep's output: NAME:LINE:text, NAME:COUNT or NAME, as grep writes them,
// with grep's colours when asked for.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "collection/ascii_fold.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "textout/grep_context.h"
#include "textout/text_args.h"
#include "textout/text_collection.h"
#include "textout/text_commands_run.h"
#include "textout/text_grep.h"
#include "textout/text_output.h"
#include "textout/text_source.h"

namespace {

// grep's colours: file names magenta, line numbers green, separators cyan,
// matches bold red.
constexpr const char* COLOR_NAME = "\033[35m";
constexpr const char* COLOR_LINE = "\033[32m";
constexpr const char* COLOR_SEP = "\033[36m";
constexpr const char* COLOR_MATCH = "\033[01;31m";
constexpr const char* COLOR_END = "\033[m";

// What the output depends on; read by every worker at once, changed by
// none but the search's own thread (unread, selected, and the context,
// which is used only where every line is told on that thread).
struct GrepOut {
  const TextArgs* args = nullptr;
  const Matcher* matcher = nullptr;  // --color and -o: the matches' spans
  bool color = false;
  bool unread = false;             // a file could not be read in full
  GrepContext* context = nullptr;  // -v, -A, -B, -C: which lines go out
  long selected = 0;               // file lines selected (that match; that do not, with -v)
};

void add(std::string* to, const char* bytes) { to->append(bytes); }

// A file's name as it goes out (in a tree without an index its path), in
// its colour when asked for.
void add_name(const GrepOut& g, int16_t file_line, std::string* to) {
  const std::string name = file_line_shown_name(file_line);
  if (g.color) add(to, COLOR_NAME);
  out_form_append(to, name.data(), name.size());
  if (g.color) add(to, COLOR_END);
}

// ':' after the name and the number of a selected line, '-' of a line of
// context.
void add_separator(const GrepOut& g, std::string* to, char sep = ':') {
  if (g.color) add(to, COLOR_SEP);
  to->push_back(sep);
  if (g.color) add(to, COLOR_END);
}

// A line number, without printf's cost for each of many lines.
void add_number(const GrepOut& g, long n, std::string* to) {
  char digits[24];
  char* p = digits + sizeof digits;
  do {
    *--p = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  if (g.color) add(to, COLOR_LINE);
  to->append(p, size_t(digits + sizeof digits - p));
  if (g.color) add(to, COLOR_END);
}

void mark_match(void* context, MatchSpan span) {
  auto& marked = *static_cast<std::vector<bool>*>(context);
  for (size_t i = span.start; i < span.end && i < marked.size(); ++i) marked[i] = true;
}

// The line with every character that is part of a match coloured.
void add_colored_line(const GrepOut& g, const char* text, size_t len, std::string* to) {
  std::vector<bool> marked(len, false);
  grep_match_spans(*g.matcher, text, len, mark_match, &marked);
  size_t run = 0;
  for (size_t i = 1; i <= len; ++i) {
    if (i < len && marked[i] == marked[run]) continue;
    if (marked[run]) add(to, COLOR_MATCH);
    out_form_append(to, text + run, i - run);
    if (marked[run]) add(to, COLOR_END);
    run = i;
  }
}

// -o: each match of the line that takes a character, on a line of its own
// after the line's head, each looked for from the end of the one before.
void add_only_matches(const GrepOut& g, const GrepLine& l, const std::string& head,
                      std::string* to) {
  const auto* s = reinterpret_cast<const uint8_t*>(l.text);
  for (size_t from = 0; from <= l.length;) {
    const MatchSpan m = g.matcher->find(s, l.length, from, l.length + 1);
    if (!m.found()) return;
    if (m.end > m.start) {
      *to += head;
      if (g.color) add(to, COLOR_MATCH);
      out_form_append(to, l.text + m.start, m.end - m.start);
      if (g.color) add(to, COLOR_END);
      to->push_back('\n');
    }
    from = m.end > m.start ? m.end : m.start + 1;
  }
}

// A line that goes out: NAME:LINE:text (NAME-LINE-text for a line of
// context), "--" between groups; with -o the matches of a selected line.
void write_line(const void* context, const GrepLine& l, GrepLineKind kind, void* target) {
  const GrepOut& g = *static_cast<const GrepOut*>(context);
  GrepFileOut* out = static_cast<GrepFileOut*>(target);
  if (kind == GREP_SEPARATOR) {
    if (g.color) add(&out->text, COLOR_SEP);
    add(&out->text, "--");
    if (g.color) add(&out->text, COLOR_END);
    out->text.push_back('\n');
    return;
  }
  // Only the matches of the selected lines: none of a line without one.
  if (g.args->only_matching && (kind != GREP_SELECTED || g.args->invert)) return;
  const char sep = kind == GREP_SELECTED ? ':' : '-';
  // What every selected line of the file begins with, made once a file.
  std::string line_head;
  std::string& head = sep == ':' ? out->head : line_head;
  if (head.empty()) {
    add_name(g, l.file_line, &head);
    add_separator(g, &head, sep);
  }
  const size_t at = out->text.size();
  out->text += head;
  add_number(g, long(l.line) + 1, &out->text);
  add_separator(g, &out->text, sep);
  if (g.args->only_matching) {
    const std::string numbered = out->text.substr(at);
    out->text.resize(at);
    add_only_matches(g, l, numbered, &out->text);
    return;
  }
  if (g.color)
    add_colored_line(g, l.text, l.length, &out->text);
  else
    out_form_append(&out->text, l.text, l.length);
  out->text.push_back('\n');
}

// A stored line of a file read, with a match or without: whether it is
// selected, and what of it goes out.
GrepNext take_line(const GrepOut& g, const GrepHit& hit, GrepFileOut* out, bool matched) {
  const GrepLine l{hit.file_line, hit.piece, hit.line, hit.text, hit.length};
  if (matched == g.args->invert) {
    if (g.context != nullptr) g.context->line(l, false, out);
    return GREP_ON;
  }
  // -c: the lines of the file, a line stored in pieces once.
  if (out->last_line != hit.line) ++out->lines;
  out->last_line = hit.line;
  if (g.args->names_only) {
    add_name(g, hit.file_line, &out->text);
    out->text.push_back('\n');
    return GREP_NEXT_FILE;
  }
  if (g.args->count) return GREP_ON;
  if (g.context != nullptr)
    g.context->line(l, true, out);
  else
    write_line(&g, l, GREP_SELECTED, out);
  return GREP_ON;
}

GrepNext found(const void* context, const GrepHit& hit, GrepFileOut* out) {
  return take_line(*static_cast<const GrepOut*>(context), hit, out, true);
}

GrepNext not_found(const void* context, const GrepHit& hit, GrepFileOut* out) {
  return take_line(*static_cast<const GrepOut*>(context), hit, out, false);
}

// A file's output in index order; after a write error nothing more is
// searched for: its message has been given, and the command ends with
// status 2.
bool done(void* context, int16_t file_line, GrepFileOut* out) {
  GrepOut& g = *static_cast<GrepOut*>(context);
  g.selected += out->lines;
  if (g.args->count && !g.args->names_only && out->lines > 0) {
    add_name(g, file_line, &out->text);
    add_separator(g, &out->text);
    GrepOut uncoloured;  // as grep writes a count
    add_number(uncoloured, out->lines, &out->text);
    out->text.push_back('\n');
  }
  out_bytes(out->text.data(), out->text.size());
  return !out_failed();
}

void unread(void* context, int16_t file_line, const std::string& why) {
  GrepOut& g = *static_cast<GrepOut*>(context);
  g.unread = true;
  if (g.args->no_messages) return;
  const std::string name = file_line_shown_name(file_line);
  fprintf(stderr, "brevadok: %s: %s\n",
          name_in_form(name.c_str(), stream_form(STDERR_FILENO)).c_str(), err_form(why).c_str());
}

bool color_wanted(ColorWhen when) {
  if (when != COLOR_AUTO) return when == COLOR_ALWAYS;
  const char* term = getenv("TERM");
  return isatty(STDOUT_FILENO) && term != nullptr && strcmp(term, "dumb") != 0;
}

// The Files lines of --scope's WHERE: section:N or group:N (from 1, as
// --list shows them), or file:NAME (the first entry of that name, case
// ignored, with the lines that describe it).
bool scope_files(const std::string& where, bool utf8, int16_t* first, int16_t* end,
                 std::string* why) {
  const size_t colon = where.find(':');
  const std::string kind = where.substr(0, colon), what = where.substr(colon + 1);
  if (kind == "file") {
    std::string name;
    if (!typed_to_cp437(what, &name, utf8)) name = what;
    const Window& files = window_table[WIN_FILES];
    for (int16_t k = 0; k < files.count; ++k) {
      if (files.owner != nullptr && files.owner[k] != -1) continue;
      char stored[13];
      file_line_name(k, stored);
      bool same = strlen(stored) == name.size();
      for (size_t i = 0; same && i < name.size(); ++i)
        same = ascii_lower(uint8_t(stored[i])) == ascii_lower(uint8_t(name[i]));
      if (!same) continue;
      entry_files(k, first, end);
      return true;
    }
    *why = "no file of that name in the outline";
    return false;
  }
  const int16_t w = kind == "section" ? WIN_SECTIONS : WIN_GROUPS;
  const long n = strtol(what.c_str(), nullptr, 10);
  const int32_t count = window_table[w].count;
  if (n < 1 || n > count) {
    *why = "no " + kind + " " + what + " (the outline has " + std::to_string(count) + ")";
    return false;
  }
  if (w == WIN_SECTIONS)
    section_files(int32_t(n - 1), first, end);
  else
    group_files(int32_t(n - 1), first, end);
  return true;
}

}  // namespace

// The patterns as code page 437 bytes, as the find command takes them.
bool typed_patterns(const TextArgs& args, GrepQuery* query) {
  const bool utf8 = locale_is_utf8();
  if (args.patterns.empty()) return typed_to_cp437(args.operand, &query->text, utf8);
  for (const std::string& p : args.patterns) {
    query->patterns.emplace_back();
    if (!typed_to_cp437(p, &query->patterns.back(), utf8)) return false;
  }
  return true;
}

int run_grep(const TextArgs& args) {
  GrepQuery query;
  query.ignore_case = args.ignore_case;
  query.whole_word = args.whole_word;
  query.regex = args.regex;
  if (!typed_patterns(args, &query)) {
    fprintf(stderr, "brevadok: --grep: the text has a character that code page 437 lacks\n");
    return TEXT_EXIT_TROUBLE;
  }
  // One literal TEXT is the find command's text; -e and -E take any.
  if (query.patterns.empty() && !query.regex &&
      (query.text.empty() || query.text.size() > GREP_MAX_TEXT)) {
    fprintf(stderr,
            "brevadok: --grep: the text must have 1 to %zu characters, as the find "
            "command takes (longer ones with -e)\n",
            GREP_MAX_TEXT);
    return TEXT_EXIT_TROUBLE;
  }
  if (query.patterns.empty() && query.regex) query.patterns.push_back(query.text);
  std::string why;
  const std::unique_ptr<Matcher> matcher = grep_matcher(query, &why);
  if (matcher == nullptr) {
    fprintf(stderr, "brevadok: --grep: %s\n", err_form(why).c_str());
    return TEXT_EXIT_TROUBLE;
  }
  load_text_collection(args.collection);
  if (!args.scope.empty()) {
    if (!scope_files(args.scope, locale_is_utf8(), &query.first_file, &query.end_file, &why)) {
      fprintf(stderr, "brevadok: --scope=%s: %s\n", err_form(args.scope).c_str(), why.c_str());
      return TEXT_EXIT_TROUBLE;
    }
  }
  out_begin(stream_form(STDOUT_FILENO));
  query.unread = unread;
  GrepOut g;
  g.args = &args;
  g.matcher = matcher.get();
  g.color = color_wanted(args.color);
  // The lines without a match matter to -v and to the lines of context.
  const bool tallies = args.names_only || args.count;
  GrepContext context(tallies ? 0 : args.before, tallies ? 0 : args.after, write_line, &g);
  if (args.invert || (!tallies && (args.before > 0 || args.after > 0))) {
    query.every.other = not_found;
    g.context = &context;
  }
  query.every.every_file = args.invert;
  grep_collection(query, found, done, &g);
  if (!out_flush() || g.unread) return TEXT_EXIT_TROUBLE;
  return g.selected > 0 ? 0 : 1;
}
