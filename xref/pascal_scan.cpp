// Turbo Pascal: each routine's extent (its header to the end of its own
// begin ... end, nested routines inside), the {$I} includes, and the
// identifiers that may call a routine. Comments and strings passed over.
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "collection/ascii_fold.h"
#include "xref/file_scan.h"
#include "xref/folded_words.h"

namespace {

bool ident_start(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool ident_char(uint8_t c) { return ident_start(c) || (c >= '0' && c <= '9'); }

struct Open {
  std::string name;
  int32_t line;
  size_t depth;  // the blocks open at its header
  bool body;     // its begin seen
};

struct PascalScanner {
  PascalScanner(const char* t, size_t n, FileScan* o) : text(t), size(n), out(o) {}
  const char* text;
  size_t size;
  FileScan* out;
  size_t i = 0;
  int32_t line = 1;
  std::vector<char> blocks;  // 'b': begin, case, try, asm; 'r': record, object
  std::vector<Open> routines;
  bool interface_part = false;
  std::string_view prev;  // the last significant token
  int32_t last_word_line = 0;
  std::string_view last_word;
  char section = 0;     // 'c', 't', 'v': in a const, type or var section
  bool expect = false;  // a declaration's name may come next
  std::vector<std::pair<std::string, int32_t>> pending;  // names before their '=' or ':'

  // A compiler directive's text (between "{$" or "(*$" and the close).
  void directive(std::string_view d) {
    size_t w = 0;
    while (w < d.size() && ident_char(uint8_t(d[w]))) ++w;
    const std::string_view name = d.substr(0, w);
    if (!(word_is(name, "i") || word_is(name, "include"))) return;
    if (w >= d.size() || (d[w] != ' ' && d[w] != '\t')) return;  // {$I+}, {$I-}: a switch
    const std::string base = include_base_name(d.data() + w, d.size() - w);
    if (!base.empty()) out->includes.push_back({base, line});
  }

  // Passes over blanks and comments, taking directives; false at the end.
  bool skip_space() {
    while (i < size) {
      const char c = text[i];
      if (c == '\n') {
        ++line;
        ++i;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
        ++i;
      } else if (c == '{' || (c == '(' && i + 1 < size && text[i + 1] == '*')) {
        const bool brace = c == '{';
        const size_t b = i + (brace ? 1 : 2);
        size_t e = b;
        while (e < size &&
               !(brace ? text[e] == '}' : (text[e] == '*' && e + 1 < size && text[e + 1] == ')')))
          ++e;
        if (b < e && text[b] == '$') directive(std::string_view(text + b + 1, e - b - 1));
        for (size_t k = i; k < e && k < size; ++k) line += text[k] == '\n';
        i = e + (brace ? 1 : 2);
      } else if (c == '/' && i + 1 < size && text[i + 1] == '/') {
        while (i < size && text[i] != '\n') ++i;
      } else {
        return true;
      }
    }
    return false;
  }

  // The next token: a word, a string, a number or one character.
  std::string_view next() {
    if (!skip_space()) return {};
    const size_t b = i;
    const uint8_t c = uint8_t(text[i]);
    if (ident_start(c)) {
      while (i < size && ident_char(uint8_t(text[i]))) ++i;
    } else if (c == '\'') {
      ++i;
      while (i < size && text[i] != '\'' && text[i] != '\n') ++i;
      if (i < size && text[i] == '\'') ++i;
    } else if (c >= '0' && c <= '9') {
      while (i < size && (ident_char(uint8_t(text[i])) || text[i] == '.')) ++i;
    } else if (c == ':' && i + 1 < size && text[i + 1] == '=') {
      i += 2;
    } else {
      ++i;
    }
    return std::string_view(text + b, i - b);
  }

  void word_seen(std::string_view w) {
    if (w == last_word && line == last_word_line) return;
    last_word = w;
    last_word_line = line;
    out->words.push_back({std::string(w), line});
  }

  // After "procedure" or "function": the name, the header to its ';' and
  // what follows it. A routine with a body is opened.
  void header(int32_t at) {
    std::string_view name = next();
    if (name.empty() || !ident_start(uint8_t(name[0]))) return;
    // Object.Method: the method's name.
    for (;;) {
      const size_t save = i;
      const int32_t save_line = line;
      if (next() == ".") {
        const std::string_view m = next();
        if (!m.empty() && ident_start(uint8_t(m[0]))) {
          name = m;
          continue;
        }
      }
      i = save;
      line = save_line;
      break;
    }
    int paren = 0;
    for (std::string_view t = next(); !t.empty(); t = next()) {
      if (t == "(") ++paren;
      if (t == ")") --paren;
      if (t == ";" && paren <= 0) break;
    }
    // Directives after the header: forward and external have no body.
    const size_t save = i;
    const int32_t save_line = line;
    const std::string_view d = next();
    i = save;
    line = save_line;
    if (word_is(d, "forward") || word_is(d, "external") || interface_part) return;
    if (!blocks.empty() && blocks.back() == 'r') return;  // a method's header in its object
    routines.push_back({std::string(name), at, blocks.size(), false});
  }

  // The words that begin a section or what ends one.
  static bool section_word(std::string_view t) {
    for (const char* w : {"const", "type", "var", "label", "procedure", "function", "constructor",
                          "destructor", "begin", "implementation", "interface", "uses", "end"})
      if (word_is(t, w)) return true;
    return false;
  }

  // The const, type and var sections outside every routine (ctags' Pascal
  // gives only routines): each name declared there, up to its '=' or ':'.
  // True if t was part of a declaration's names.
  bool declaration(std::string_view t, int32_t at) {
    if (section == 0 || !blocks.empty() || !routines.empty()) return false;
    if (t == ";") {
      expect = true;
      pending.clear();
      return true;
    }
    if (expect && ident_start(uint8_t(t[0])) && !section_word(t)) {
      pending.push_back({std::string(t), at});
      expect = false;
      return true;
    }
    if (t == "," && !pending.empty()) {
      expect = true;
      return true;
    }
    if ((t == "=" || t == ":") && !pending.empty()) {
      const XrefKind kind = section == 'c' ? KIND_CONSTANT : section == 't' ? KIND_TYPE : KIND_DATA;
      for (const auto& p : pending) out->defs.push_back({p.first, p.second, 0, kind});
    }
    pending.clear();
    expect = false;
    return false;
  }

  void run() {
    for (std::string_view t = next(); !t.empty(); t = next()) {
      const int32_t at = line;
      if (declaration(t, at)) {
        prev = t;
        continue;
      }
      if (!ident_start(uint8_t(t[0]))) {
        prev = t;
        continue;
      }
      if ((word_is(t, "procedure") || word_is(t, "function") || word_is(t, "constructor") ||
           word_is(t, "destructor")) &&
          prev != "=" && prev != ":") {
        prev = t;
        section = 0;
        header(at);
        continue;
      }
      prev = t;
      if (blocks.empty() && routines.empty()) {
        if (word_is(t, "const") || word_is(t, "type") || word_is(t, "var")) {
          section = char(ascii_lower(uint8_t(t[0])));
          expect = true;
          pending.clear();
          continue;
        }
        if (word_is(t, "begin") || word_is(t, "implementation") || word_is(t, "interface") ||
            word_is(t, "uses") || word_is(t, "label"))
          section = 0;
      }
      if (word_is(t, "interface")) {
        interface_part = true;
      } else if (word_is(t, "implementation")) {
        interface_part = false;
      } else if (word_is(t, "begin") || word_is(t, "asm")) {
        if (!routines.empty() && !routines.back().body && routines.back().depth == blocks.size())
          routines.back().body = true;
        blocks.push_back('b');
      } else if (word_is(t, "case")) {
        if (blocks.empty() || blocks.back() != 'r') blocks.push_back('b');
      } else if (word_is(t, "try")) {
        blocks.push_back('b');
      } else if (word_is(t, "record") || word_is(t, "object")) {
        blocks.push_back('r');
      } else if (word_is(t, "end")) {
        if (!blocks.empty()) blocks.pop_back();
        if (!routines.empty() && routines.back().body && routines.back().depth == blocks.size()) {
          Open& r = routines.back();
          out->extents.push_back({r.name, r.line, at, KIND_PROCEDURE});
          routines.pop_back();
        }
      } else {
        // The name of a function given its result (Name := ...) is no call.
        const size_t save = i;
        const int32_t save_line = line;
        const bool assigned = next() == ":=";
        i = save;
        line = save_line;
        if (!assigned) word_seen(t);
      }
    }
    // Routines left open at the end run to it.
    for (const Open& r : routines) out->extents.push_back({r.name, r.line, line, KIND_PROCEDURE});
  }
};

}  // namespace

void scan_pascal(const char* text, size_t size, FileScan* out) {
  PascalScanner s(text, size, out);
  s.run();
}
