// --grep's output: NAME:LINE:text, NAME:COUNT or NAME, as grep writes them,
// with grep's colours when asked for.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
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

// What the output depends on; read by every worker at once, changed by
// none but the search's own thread (unread).
struct GrepOut {
  const TextArgs* args;
  const Matcher* matcher;  // --color: the matches' spans
  bool color;
  bool unread = false;  // a file could not be read in full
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

void add_separator(const GrepOut& g, std::string* to) {
  if (g.color) add(to, COLOR_SEP);
  to->push_back(':');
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

GrepNext found(const void* context, const GrepHit& hit, GrepFileOut* out) {
  const GrepOut& g = *static_cast<const GrepOut*>(context);
  // -c: the lines of the file, a line stored in pieces once.
  if (out->last_line != hit.line) ++out->lines;
  out->last_line = hit.line;
  if (g.args->names_only) {
    add_name(g, hit.file_line, &out->text);
    out->text.push_back('\n');
    return GREP_NEXT_FILE;
  }
  if (g.args->count) return GREP_ON;
  // What every line of the file begins with, made once a file.
  if (out->head.empty()) {
    add_name(g, hit.file_line, &out->head);
    add_separator(g, &out->head);
  }
  out->text += out->head;
  add_number(g, long(hit.line) + 1, &out->text);
  add_separator(g, &out->text);
  if (g.color)
    add_colored_line(g, hit.text, hit.length, &out->text);
  else
    out_form_append(&out->text, hit.text, hit.length);
  out->text.push_back('\n');
  return GREP_ON;
}

// A file's output in index order; after a write error nothing more is
// searched for: its message has been given, and the command ends with
// status 2.
bool done(void* context, int16_t file_line, GrepFileOut* out) {
  const GrepOut& g = *static_cast<const GrepOut*>(context);
  if (g.args->count && !g.args->names_only) {
    add_name(g, file_line, &out->text);
    add_separator(g, &out->text);
    const GrepOut uncoloured{g.args, g.matcher, false, false};  // as grep writes a count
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
  GrepOut g{&args, matcher.get(), color_wanted(args.color)};
  const long lines = grep_collection(query, found, done, &g);
  if (!out_flush() || g.unread) return TEXT_EXIT_TROUBLE;
  return lines > 0 ? 0 : 1;
}
