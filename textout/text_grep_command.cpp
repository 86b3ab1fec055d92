// --grep's output: NAME:LINE:text, NAME:COUNT or NAME, as grep writes them,
// with grep's colours when asked for.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "index/viewer_loader.h"
#include "textout/grep_context.h"
#include "textout/text_args.h"
#include "textout/text_collection.h"
#include "textout/text_commands_run.h"
#include "textout/text_grep.h"
#include "textout/text_output.h"

namespace {

// grep's colours: file names magenta, line numbers green, separators cyan,
// matches bold red.
constexpr const char* COLOR_NAME = "\033[35m";
constexpr const char* COLOR_LINE = "\033[32m";
constexpr const char* COLOR_SEP = "\033[36m";
constexpr const char* COLOR_MATCH = "\033[01;31m";
constexpr const char* COLOR_END = "\033[m";

struct GrepOut {
  const TextArgs* args = nullptr;
  const Matcher* matcher = nullptr;  // --color and -o: the matches' spans
  bool color = false;
  GrepContext* context = nullptr;  // which lines are written, and the "--" between groups
  int16_t counting = -1;           // -c: the Files line whose lines are being counted
  long count = 0;
  long selected = 0;         // lines selected: that match (that do not, with -v)
  std::vector<bool> marked;  // --color: the characters of the line inside a match
  bool unread = false;       // a file could not be read in full
};

void colored(const GrepOut& g, const char* color, const char* text, bool is_text) {
  if (g.color) out_bytes(color);
  if (is_text)
    out_text(text);
  else
    out_bytes(text);
  if (g.color) out_bytes(COLOR_END);
}

void name_of(const GrepOut& g, int16_t file_line) {
  char name[13];
  file_line_name(file_line, name);
  colored(g, COLOR_NAME, name, true);
}

void separator(const GrepOut& g, const char* sep = ":") { colored(g, COLOR_SEP, sep, false); }

void flush_count(GrepOut& g) {
  if (g.counting < 0) return;
  name_of(g, g.counting);
  separator(g);
  char n[24];
  snprintf(n, sizeof n, "%ld\n", g.count);
  out_bytes(n);
  g.counting = -1;
  g.count = 0;
}

void mark_match(void* context, MatchSpan span) {
  GrepOut& g = *static_cast<GrepOut*>(context);
  for (size_t i = span.start; i < span.end && i < g.marked.size(); ++i) g.marked[i] = true;
}

// The line with every character that is part of a match coloured.
void colored_line(GrepOut& g, const char* text, size_t len) {
  g.marked.assign(len, false);
  grep_match_spans(*g.matcher, text, len, mark_match, &g);
  size_t run = 0;
  for (size_t i = 1; i <= len; ++i) {
    if (i < len && g.marked[i] == g.marked[run]) continue;
    if (g.marked[run]) out_bytes(COLOR_MATCH);
    out_text(text + run, i - run);
    if (g.marked[run]) out_bytes(COLOR_END);
    run = i;
  }
}

// NAME:LINE: (NAME-LINE- for a line of context) in front of a line.
void line_head(const GrepOut& g, int16_t file_line, int32_t line, const char* sep) {
  name_of(g, file_line);
  separator(g, sep);
  char number[16];
  snprintf(number, sizeof number, "%d", line + 1);
  colored(g, COLOR_LINE, number, false);
  separator(g, sep);
}

// -o: each match of the line that takes a character, on a line of its own,
// each going on at the end of the one before.
void only_matches(GrepOut& g, int16_t file_line, int32_t line, const char* text, size_t len) {
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  for (size_t from = 0; from <= len;) {
    const MatchSpan m = g.matcher->find(s, len, from, len + 1);
    if (!m.found()) return;
    if (m.end > m.start) {
      line_head(g, file_line, line, ":");
      if (g.color) out_bytes(COLOR_MATCH);
      out_text(text + m.start, m.end - m.start);
      if (g.color) out_bytes(COLOR_END);
      out_bytes("\n");
    }
    from = m.end > m.start ? m.end : m.start + 1;
  }
}

void write_line(void* context, int16_t file_line, int32_t line, const char* text, size_t length,
                GrepLineKind kind) {
  GrepOut& g = *static_cast<GrepOut*>(context);
  if (kind == GREP_SEPARATOR) {
    colored(g, COLOR_SEP, "--", false);
    out_bytes("\n");
    return;
  }
  if (g.args->only_matching) {
    // Only the matches of the selected lines, none of a line without one.
    if (kind == GREP_SELECTED && !g.args->invert) only_matches(g, file_line, line, text, length);
    return;
  }
  line_head(g, file_line, line, kind == GREP_SELECTED ? ":" : "-");
  if (g.color)
    colored_line(g, text, length);
  else
    out_text(text, length);
  out_bytes("\n");
}

// A line of a file read, matched or not: whether it is selected, and what
// of it is written.
bool take_line(GrepOut& g, int16_t file_line, int32_t line, const char* text, size_t length,
               bool matched) {
  if (matched == g.args->invert) {
    g.context->line(file_line, line, text, length, false);
    return true;
  }
  ++g.selected;
  if (g.args->names_only) {
    name_of(g, file_line);
    out_bytes("\n");
    return false;
  }
  if (g.args->count) {
    if (g.counting != file_line) flush_count(g);
    g.counting = file_line;
    ++g.count;
    return true;
  }
  g.context->line(file_line, line, text, length, true);
  return true;
}

bool found(void* context, int16_t file_line, int32_t line, const char* text, size_t length) {
  return take_line(*static_cast<GrepOut*>(context), file_line, line, text, length, true);
}

bool not_found(void* context, int16_t file_line, int32_t line, const char* text, size_t length) {
  return take_line(*static_cast<GrepOut*>(context), file_line, line, text, length, false);
}

void unread(void* context, int16_t file_line, const std::string& why) {
  GrepOut& g = *static_cast<GrepOut*>(context);
  g.unread = true;
  if (g.args->no_messages) return;
  char name[13];
  file_line_name(file_line, name);
  fprintf(stderr, "brevadok: %s: %s\n", name_in_form(name, stream_form(STDERR_FILENO)).c_str(),
          err_form(why).c_str());
}

bool color_wanted(ColorWhen when) {
  if (when != COLOR_AUTO) return when == COLOR_ALWAYS;
  const char* term = getenv("TERM");
  return isatty(STDOUT_FILENO) && term != nullptr && strcmp(term, "dumb") != 0;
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
  out_begin(stream_form(STDOUT_FILENO));
  query.unread = unread;
  if (args.invert || args.before > 0 || args.after > 0) query.every.other = not_found;
  query.every.every_file = args.invert;
  GrepOut g;
  g.args = &args;
  g.matcher = matcher.get();
  g.color = color_wanted(args.color);
  GrepContext context(args.names_only || args.count ? 0 : args.before,
                      args.names_only || args.count ? 0 : args.after, write_line, &g);
  g.context = &context;
  grep_collection(query, found, &g);
  flush_count(g);
  if (!out_flush() || g.unread) return TEXT_EXIT_TROUBLE;
  return g.selected > 0 ? 0 : 1;
}
