// --grep's output: NAME:LINE:text, NAME:COUNT or NAME, as grep writes them,
// with grep's colours when asked for.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "index/viewer_loader.h"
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

struct GrepOut {
  const TextArgs* args;
  const Matcher* matcher;  // --color: the matches' spans
  bool color;
  int16_t counting = -1;  // -c: the Files line whose lines are being counted
  long count = 0;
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
  colored(g, COLOR_NAME, file_line_shown_name(file_line).c_str(), true);
}

void separator(const GrepOut& g) { colored(g, COLOR_SEP, ":", false); }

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

bool found(void* context, int16_t file_line, int32_t line, const char* text, size_t length) {
  GrepOut& g = *static_cast<GrepOut*>(context);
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
  name_of(g, file_line);
  separator(g);
  char number[16];
  snprintf(number, sizeof number, "%d", line + 1);
  colored(g, COLOR_LINE, number, false);
  separator(g);
  if (g.color)
    colored_line(g, text, length);
  else
    out_text(text, length);
  out_bytes("\n");
  return true;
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

int run_grep(const TextArgs& args) {
  const bool utf8 = locale_is_utf8();
  GrepQuery query;
  query.ignore_case = args.ignore_case;
  query.whole_word = args.whole_word;
  if (!typed_to_cp437(args.operand, &query.text, utf8)) {
    fprintf(stderr, "brevadok: --grep: the text has a character that code page 437 lacks\n");
    return TEXT_EXIT_TROUBLE;
  }
  if (query.text.empty() || query.text.size() > GREP_MAX_TEXT) {
    fprintf(stderr,
            "brevadok: --grep: the text must have 1 to %zu characters, as the find "
            "command takes\n",
            GREP_MAX_TEXT);
    return TEXT_EXIT_TROUBLE;
  }
  load_text_collection(args.collection);
  out_begin(stream_form(STDOUT_FILENO));
  query.unread = unread;
  const std::unique_ptr<Matcher> matcher = grep_matcher(query);
  GrepOut g{&args, matcher.get(), color_wanted(args.color), -1, 0, {}};
  const long lines = grep_collection(query, found, &g);
  flush_count(g);
  if (!out_flush() || g.unread) return TEXT_EXIT_TROUBLE;
  return lines > 0 ? 0 : 1;
}
