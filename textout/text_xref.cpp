// The code table's queries as text commands: --def, --refs, --callers,
// --callees and --includers in grep's NAME:LINE:text form, over the table
// built from the outline's files.
#include "textout/text_xref.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "textout/text_args.h"
#include "textout/text_collection.h"
#include "textout/text_commands_run.h"
#include "textout/text_grep.h"
#include "textout/text_output.h"
#include "xref/xref_build.h"
#include "xref/xref_lines.h"
#include "xref/xref_table.h"

std::unique_ptr<XrefTable> build_text_table() {
  std::unique_ptr<XrefTable> t(xref_build_now(outline_file_names()));
  if (!t->problem.empty()) fprintf(stderr, "brevadok: %s\n", t->problem.c_str());
  return t;
}

namespace {

// NAME:LINE:text and its line feed, as the output writes them.
void add_hit(int32_t file, int32_t line, const char* text, size_t length, std::string* to) {
  char name[13];
  file_line_name(int16_t(file), name);
  out_form_append(to, name, strlen(name));
  char number[24];
  snprintf(number, sizeof number, ":%d:", line);
  to->append(number);
  out_form_append(to, text, length);
  to->push_back('\n');
}

// The hits with their lines' texts, a line once, as grep writes it.
void write_hits(const std::vector<XrefHit>& hits) {
  const std::vector<std::string> texts = xref_hit_texts(outline_file_names(), hits);
  for (size_t k = 0; k < hits.size(); ++k) {
    if (k > 0 && hits[k].file == hits[k - 1].file && hits[k].line == hits[k - 1].line) continue;
    std::string out;
    add_hit(hits[k].file, hits[k].line, texts[k].data(), texts[k].size(), &out);
    out_bytes(out.data(), out.size());
  }
}

struct RefsOut {
  const XrefTable* table;
  std::string name;
  long written = 0;
};

// A hit of the hit list, on a worker: kept if it is a use.
GrepNext use_found(const void* context, const GrepHit& hit, GrepFileOut* out) {
  const auto& r = *static_cast<const RefsOut*>(context);
  if (hit.line == out->last_line) return GREP_ON;  // a line once
  if (!xref_use_kept(*r.table, r.name, hit.file_line, hit.line + 1, hit.text, hit.length))
    return GREP_ON;
  out->last_line = hit.line;
  ++out->lines;
  add_hit(hit.file_line, hit.line + 1, hit.text, hit.length, &out->text);
  return GREP_ON;
}

// A file's uses, in index order.
bool uses_done(void* context, int16_t, GrepFileOut* out) {
  auto& r = *static_cast<RefsOut*>(context);
  r.written += out->lines;
  out_bytes(out->text.data(), out->text.size());
  return !out_failed();
}

// The name typed, in the collection's code page; empty after a message.
bool typed_name(const TextArgs& args, const char* command, std::string* name) {
  if (!typed_to_cp437(args.operand, name, locale_is_utf8())) {
    fprintf(stderr, "brevadok: %s: the name has a character that code page 437 lacks\n", command);
    return false;
  }
  if (name->empty() || name->size() > GREP_MAX_TEXT) {
    fprintf(stderr, "brevadok: %s: the name must have 1 to %zu characters\n", command,
            GREP_MAX_TEXT);
    return false;
  }
  return true;
}

}  // namespace

int run_xref(const TextArgs& args) {
  const char* command = args.kind == TEXT_DEF       ? "--def"
                        : args.kind == TEXT_REFS    ? "--refs"
                        : args.kind == TEXT_CALLERS ? "--callers"
                        : args.kind == TEXT_CALLEES ? "--callees"
                                                    : "--includers";
  std::string name;
  if (!typed_name(args, command, &name)) return TEXT_EXIT_TROUBLE;
  load_text_collection(args.collection);
  const std::unique_ptr<XrefTable> table = build_text_table();
  out_begin(stream_form(STDOUT_FILENO));
  long found = 0;
  if (args.kind == TEXT_REFS) {
    // The whole-word hit list, found without regard to case, less what is
    // no use (xref_use_kept). Files are read whole meanwhile, so that a
    // hit's line is the file's own line, as the table counts lines, and no
    // use past the viewer's 4095 lines is lost.
    const uint8_t rule = whole_files;
    whole_files = 1;
    GrepQuery query;
    query.text = name;
    query.ignore_case = true;
    query.whole_word = true;
    RefsOut r{table.get(), name, 0};
    grep_collection(query, use_found, uses_done, &r);
    whole_files = rule;
    found = r.written;
  } else {
    std::vector<XrefHit> hits;
    switch (args.kind) {
      case TEXT_DEF: hits = xref_definitions(*table, name); break;
      case TEXT_CALLERS: hits = xref_callers(*table, name); break;
      case TEXT_CALLEES: hits = xref_callees(*table, name); break;
      default: hits = xref_includers(*table, name); break;
    }
    write_hits(hits);
    found = long(hits.size());
  }
  if (!out_flush()) return TEXT_EXIT_TROUBLE;
  return found > 0 ? 0 : 1;
}
