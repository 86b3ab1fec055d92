// Running a query of the code table and reading its lines' texts.
#include "browser/code_query.h"

#include "browser/code_table.h"
#include "browser/status_bar.h"
#include "index/text_match.h"
#include "index/viewer_loader.h"
#include "screen/screen.h"
#include "xref/xref_lines.h"
#include "xref/xref_table.h"

namespace {

struct QueryText {
  const char* label;
  const char* prompt;
};

const QueryText query_texts[CODE_QUERY_COUNT + 1] = {
    {"", ""},
    {"Definitions of", "Name: "},
    {"Uses of", "Name: "},
    {"Callers of", "Name: "},
    {"Called by", "Name: "},
    {"Files including", "File: "},
    {"Definitions holding", "Text: "},
};

std::string function_name(const XrefTable& t, int32_t def) {
  return def >= 0 ? xref_def_name(t, def) : std::string();
}

void add_rows(const XrefTable& t, const std::vector<XrefHit>& hits,
              const std::vector<std::string>& names, CodeList* list) {
  const std::vector<std::string> texts = xref_hit_texts(names, hits);
  for (size_t k = 0; k < hits.size(); ++k) {
    // A line once, as grep shows it.
    if (k > 0 && hits[k].file == hits[k - 1].file && hits[k].line == hits[k - 1].line) continue;
    list->rows.push_back(
        {int16_t(hits[k].file), hits[k].line, texts[k], function_name(t, hits[k].function)});
  }
}

// Whether Esc is waiting; other keys are dropped, as a search drops them.
bool esc_pressed() {
  while (scr_key_ready())
    if (scr_read_key() == KEY_ESC) return true;
  return false;
}

// The whole-word lines of name in every file, found without regard to
// case, less those the table says are no use of it (a definition, or C's
// name in another case).
void find_uses(const XrefTable& t, const std::vector<std::string>& names, CodeList* list) {
  const LiteralMatcher m(list->name.data(), list->name.size(), true, true);
  std::vector<std::string> lines;
  for (size_t f = 0; f < names.size(); ++f) {
    draw_table_progress("Finding the uses", int(f), int(names.size()));
    if (esc_pressed()) {
      list->stopped = true;
      return;
    }
    if (!xref_file_all_lines(names[f].c_str(), &lines)) continue;
    for (size_t k = 0; k < lines.size(); ++k) {
      const std::string& text = lines[k];
      const auto* s = reinterpret_cast<const uint8_t*>(text.data());
      if (!m.find(s, text.size(), 0, text.size()).found()) continue;
      const auto line = int32_t(k + 1);
      if (!xref_use_kept(t, list->name, int32_t(f), line, text.data(), text.size())) continue;
      list->rows.push_back(
          {int16_t(f), line, text, function_name(t, xref_enclosing(t, int32_t(f), line))});
    }
  }
}

}  // namespace

const char* code_query_label(CodeQuery q) {
  return query_texts[q <= CODE_QUERY_COUNT ? q : 0].label;
}
const char* code_query_prompt(CodeQuery q) {
  return query_texts[q <= CODE_QUERY_COUNT ? q : 0].prompt;
}

bool run_code_query(CodeQuery q, const std::string& name, CodeList* list) {
  *list = CodeList{};
  list->query = q;
  list->name = name;
  const XrefTable* t = code_table();
  if (t == nullptr) return false;
  const std::vector<std::string> names = outline_file_names();
  switch (q) {
    case QUERY_DEFINITIONS: add_rows(*t, xref_definitions(*t, name), names, list); break;
    case QUERY_USES: find_uses(*t, names, list); break;
    case QUERY_CALLERS: add_rows(*t, xref_callers(*t, name), names, list); break;
    case QUERY_CALLEES: add_rows(*t, xref_callees(*t, name), names, list); break;
    case QUERY_INCLUDERS: add_rows(*t, xref_includers(*t, name), names, list); break;
    case QUERY_CONTAINING: add_rows(*t, xref_definitions_containing(*t, name), names, list); break;
    default: break;
  }
  return true;
}
