// Assembly of MASM and TASM (both modes): definitions, procedure extents,
// calls, includes, and the macros whose bodies define a procedure or a
// label. Comments (';' and COMMENT blocks) and strings are passed over.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "collection/ascii_fold.h"
#include "xref/asm_words.h"
#include "xref/file_scan.h"
#include "xref/folded_words.h"

namespace {

// Reads assembly source line by line and appends what it finds to a FileScan, without expanding
// any macro. tokenize cuts a line into views of the source; scan_asm then sorts the line by its
// state (COMMENT block, macro body or plain code) and by which of its first two words is reserved,
// since MASM writes NAME PROC and TASM's Ideal mode PROC NAME. Macro bodies go to body_line, which
// notes the parameters that name a procedure or label; a line led by an unknown word is kept as a
// possible macro use. The block and macro states carry over, so lines must come in file order.
enum TokenKind : uint8_t { TOKEN_WORD, TOKEN_NUMBER, TOKEN_STRING, TOKEN_PUNCT };
struct Token {
  TokenKind kind;
  // A view into the scanned text, not a copy: it is good only while that buffer lives. scan_asm
  // also subtracts the line's start from its pointer to find where a word ends in the raw line.
  std::string_view text;
};

// The dot, % and & count as letters so that .model, %out and &name each stay one token. The price
// is that foo.bar is one token too, which valid_name then refuses as a name.
bool word_start(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '@' || c == '$' ||
         c == '?' || c == '.' || c == '%' || c == '&';
}
bool word_char(uint8_t c) { return word_start(c) || (c >= '0' && c <= '9'); }

bool is_any(std::string_view w, std::initializer_list<const char*> words) {
  for (const char* x : words)
    if (word_is(w, x)) return true;
  return false;
}

// A word that can name what a program defines: no reserved word, no
// directive, no local label of TASM (@@), no macro operator.
bool valid_name(std::string_view w) {
  if (w.empty() || w[0] == '.' || w[0] == '%' || w[0] == '&') return false;
  if (w.size() >= 2 && w[0] == '@' && w[1] == '@') return false;
  if (w.find('&') != std::string_view::npos || w.find('.') != std::string_view::npos) return false;
  if (w == "$" || w == "?") return false;
  return !asm_reserved_word(w.data(), w.size());
}

// The tokens of a line up to its comment.
void tokenize(std::string_view s, std::vector<Token>* tokens) {
  tokens->clear();
  const auto* t = reinterpret_cast<const uint8_t*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const uint8_t c = t[i];
    if (c == ';') return;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
      ++i;
      continue;
    }
    const size_t b = i;
    // Strings are taken before their content is looked at, so the semicolon in 'a;b' starts no
    // comment. A string with no closing quote runs to the end of the line, and i then stays at n.
    if (c == '\'' || c == '"') {
      ++i;
      while (i < n && t[i] != c) ++i;
      if (i < n) ++i;
      tokens->push_back({TOKEN_STRING, s.substr(b, i - b)});
    } else if (c >= '0' && c <= '9') {
      while (i < n && word_char(t[i])) ++i;
      tokens->push_back({TOKEN_NUMBER, s.substr(b, i - b)});
    } else if (word_start(c)) {
      while (i < n && word_char(t[i])) ++i;
      tokens->push_back({TOKEN_WORD, s.substr(b, i - b)});
    } else {
      ++i;
      tokens->push_back({TOKEN_PUNCT, s.substr(b, 1)});
    }
  }
}

bool punct(const std::vector<Token>& t, size_t i, char c) {
  return i < t.size() && t[i].kind == TOKEN_PUNCT && t[i].text[0] == c;
}
bool word(const std::vector<Token>& t, size_t i) { return i < t.size() && t[i].kind == TOKEN_WORD; }

std::string_view strip_amp(std::string_view w) {
  while (!w.empty() && w.front() == '&') w.remove_prefix(1);
  while (!w.empty() && w.back() == '&') w.remove_suffix(1);
  return w;
}

// The parameter index that word names, -1 none.
int param_index(const std::vector<std::string>& params, std::string_view w) {
  // Only the line's word is folded here, because start_macro has already stored the parameters in
  // lower case. With parameters {name, dist}, &DIST& gives 1, while name&_x gives -1, as only
  // outer ampersands are stripped.
  w = strip_amp(w);
  for (size_t k = 0; k < params.size(); ++k)
    if (params[k].size() == w.size()) {
      bool same = true;
      for (size_t i = 0; i < w.size() && same; ++i)
        same = ascii_lower(uint8_t(w[i])) == uint8_t(params[k][i]);
      if (same) return int(k);
    }
  return -1;
}

// What a macro's body line does with the parameters.
void body_line(const std::vector<Token>& t, const std::vector<std::string>& params,
               AsmMacroDef* m) {
  if (t.empty()) return;
  const size_t first = 0;
  if (word(t, first) && punct(t, first + 1, ':')) {
    const int k = param_index(params, t[first].text);
    // The first parameter used as a label is kept and later ones are ignored; proc_param follows
    // the same rule. endp_param differs: a later ENDP overwrites an earlier one.
    if (k >= 0 && m->label_param < 0) m->label_param = k;
    return;
  }
  if (!word(t, first)) return;
  const std::string_view a = t[first].text;
  const std::string_view b = word(t, 1) ? t[1].text : std::string_view();
  if (word_is(b, "proc")) {
    const int k = param_index(params, a);
    if (k >= 0 && m->proc_param < 0) m->proc_param = k;
  } else if (word_is(a, "proc") && !b.empty()) {
    const int k = param_index(params, b);
    if (k >= 0 && m->proc_param < 0) m->proc_param = k;
  } else if (word_is(b, "label")) {
    const int k = param_index(params, a);
    if (k >= 0 && m->label_param < 0) m->label_param = k;
  } else if (word_is(b, "endp")) {
    const int k = param_index(params, a);
    // With a parameter called name, "&name& endp" stores that parameter's index; a bare ENDP, or
    // one with a fixed name, can only be noted as ends_proc.
    if (k >= 0)
      m->endp_param = k;
    else
      m->ends_proc = true;
  } else if (word_is(a, "endp")) {
    const int k = b.empty() ? -1 : param_index(params, b);
    if (k >= 0)
      m->endp_param = k;
    else
      m->ends_proc = true;
  }
}

void add_def(FileScan* out, std::string_view name, int32_t line, XrefKind kind) {
  // The 0 is the definition's end line, not known yet: ENDP lines are collected apart in
  // proc_ends.
  if (valid_name(name)) out->defs.push_back({std::string(name), line, 0, kind});
}

// The target of a CALL (or INVOKE) whose operand begins at t[i].
void call_target(const std::vector<Token>& t, size_t i, int32_t line, FileScan* out) {
  // Distance and size words are stepped over, so "call far ptr foo" records foo. Targets known
  // only at run time record nothing: "call word ptr [bx]" stops at the bracket, "call table[bx]"
  // and "call es:[di]" at the checks below, and "call ax" at valid_name.
  while (word(t, i) && is_any(t[i].text, {"near", "far", "short", "ptr", "word", "dword", "fword",
                                          "near16", "far16", "near32", "far32"}))
    ++i;
  if (!word(t, i) || punct(t, i + 1, ':') || punct(t, i + 1, '[')) return;
  if (valid_name(t[i].text)) out->calls.push_back({std::string(t[i].text), line});
}

// Classifies the reserved word after a name. A word added here must also be in the table of
// asm_reserved_word, or scan_asm never asks about it.
XrefKind keyword_kind(std::string_view b) {
  if (is_any(b, {"equ", "textequ", "catstr"})) return KIND_CONSTANT;
  if (is_any(b, {"db", "dw", "dd", "dq", "dt", "df", "dp", "byte", "word", "dword", "fword",
                 "qword", "tbyte", "sbyte", "sword", "sdword", "real4", "real8", "real10"}))
    return KIND_DATA;
  if (is_any(b, {"struc", "struct", "union", "record", "typedef"})) return KIND_TYPE;
  if (is_any(b, {"segment", "group"})) return KIND_SEGMENT;
  if (word_is(b, "label")) return KIND_LABEL;
  return KIND_OTHER;
}

}  // namespace

void scan_asm(const char* text, size_t size, FileScan* out) {
  std::vector<Token> t;
  int32_t line = 0;
  char comment_delim = 0;  // inside a COMMENT block: its delimiter
  int macro_depth = 0;     // inside a macro's body (macros may nest)
  std::vector<std::string> params;
  std::unique_ptr<AsmMacroDef> macro;
  for (size_t pos = 0; pos < size;) {
    const std::string_view s = next_line(text, size, &pos);
    ++line;
    if (comment_delim != 0) {
      if (s.find(comment_delim) != std::string_view::npos) comment_delim = 0;
      continue;
    }
    tokenize(s, &t);
    if (t.empty()) continue;
    if (word(t, 0) && word_is(t[0].text, "comment")) {
      // COMMENT x ... x: the block ends on the line with the next x.
      const size_t at = size_t(t[0].text.data() + t[0].text.size() - s.data());
      // The delimiter is looked for in the raw line, not in the tokens, because it may be a quote
      // or a semicolon, which tokenize would swallow. "COMMENT * text *" closes on its own line
      // and leaves comment_delim at 0.
      size_t d = at;
      while (d < s.size() && (s[d] == ' ' || s[d] == '\t')) ++d;
      if (d < s.size() && s.find(s[d], d + 1) == std::string_view::npos) comment_delim = s[d];
      continue;
    }
    if (macro_depth > 0) {
      const bool ends =
          (word(t, 0) && word_is(t[0].text, "endm")) || (word(t, 1) && word_is(t[1].text, "endm"));
      const bool opens = (word(t, 1) && word_is(t[1].text, "macro")) ||
                         (word(t, 0) && word_is(t[0].text, "macro"));
      if (ends) {
        --macro_depth;
      } else if (opens) {
        // A nested macro is only counted, so that its ENDM does not close the outer one: the depth
        // goes 1, 2, 1, 0. Its lines reach neither body_line nor the definitions.
        ++macro_depth;
      } else if (macro_depth == 1 && macro != nullptr) {
        body_line(t, params, macro.get());
      }
      if (macro_depth == 0 && macro != nullptr) {
        out->macro_defs.push_back(*macro);
        macro.reset();
      }
      continue;
    }
    size_t i = 0;
    // NAME: or NAME:: (a label), then the rest of the line as any other.
    if (word(t, 0) && punct(t, 1, ':')) {
      add_def(out, t[0].text, line, KIND_LABEL);
      // Moves past the colons, so "start: call foo" yields both the label and the call. A local
      // label such as @@: is refused by add_def, but the rest of its line is still read.
      i = punct(t, 2, ':') ? 3 : 2;
    }
    if (!word(t, i)) continue;
    const std::string_view a = t[i].text;
    // Any word that begins with a dot or % counts as a directive even if the table lacks it, so it
    // is never taken for a macro use.
    const bool a_reserved = asm_reserved_word(a.data(), a.size()) || a[0] == '.' || a[0] == '%';
    const std::string_view b = word(t, i + 1) ? t[i + 1].text : std::string_view();
    auto start_macro = [&](std::string_view name, size_t first_param) {
      add_def(out, name, line, KIND_MACRO);
      macro = std::make_unique<AsmMacroDef>();
      macro->name = std::string(name);
      params.clear();
      // Positions in params are what body_line records, so qualifiers must not take a place: "a,
      // b:REQ" gives {a, b}. The values of defaults are passed over when they are numbers, strings
      // or punctuation.
      for (size_t k = first_param; k < t.size(); ++k) {
        if (t[k].kind != TOKEN_WORD) continue;
        if (k > first_param && punct(t, k - 1, ':')) continue;  // name:REQ and the like
        std::string p;
        for (char c : t[k].text) p += char(ascii_lower(uint8_t(c)));
        params.push_back(p);
      }
      macro_depth = 1;
    };
    if (a_reserved) {
      if (word_is(a, "proc") && !b.empty()) {
        add_def(out, b, line, KIND_PROCEDURE);
      } else if (word_is(a, "endp")) {
        out->proc_ends.push_back({std::string(b), line});
      } else if (word_is(a, "macro") && !b.empty()) {
        start_macro(b, i + 2);
      } else if (is_any(a, {"segment", "struc", "struct", "union", "label"}) && !b.empty()) {
        add_def(out, b, line,
                word_is(a, "segment") ? KIND_SEGMENT
                : word_is(a, "label") ? KIND_LABEL
                                      : KIND_TYPE);
      } else if (word_is(a, "include")) {
        // The file name is read from the raw line because tokens would split a path at its
        // backslashes.
        const size_t from = size_t(a.data() + a.size() - s.data());
        const std::string base = include_base_name(s.data() + from, s.size() - from);
        const size_t cut = base.find_first_of(" \t;");
        if (!base.empty()) out->includes.push_back({base.substr(0, cut), line});
      } else if (is_any(a, {"call", "invoke"})) {
        call_target(t, i + 1, line, out);
      }
      continue;
    }
    if (!b.empty() && asm_reserved_word(b.data(), b.size())) {
      if (word_is(b, "proc")) {
        add_def(out, a, line, KIND_PROCEDURE);
      } else if (word_is(b, "endp")) {
        out->proc_ends.push_back({std::string(a), line});
      } else if (word_is(b, "macro")) {
        start_macro(a, i + 2);
      } else {
        // KIND_OTHER means that the reserved word defines nothing, so no definition is added.
        const XrefKind k = keyword_kind(b);
        if (k != KIND_OTHER) add_def(out, a, line, k);
      }
      continue;
    }
    if (punct(t, i + 1, '=')) {
      // Each assignment adds its own definition, so a counter set on three lines has three.
      add_def(out, a, line, KIND_CONSTANT);
      continue;
    }
    // A word no assembler knows, first on its line: a macro of the
    // collection perhaps, resolved once every file's macros are known.
    if (!valid_name(a)) continue;
    AsmMacroUse use;
    use.macro = std::string(a);
    use.line = line;
    // Arguments are parted by commas or blanks; two commas leave an empty one.
    bool after_comma = true;
    // "m foo,,bar" gives {foo, empty, bar}, which keeps bar at index 2. As after_comma starts out
    // true, a leading comma leaves an empty first argument, while a trailing one adds nothing.
    for (size_t k = i + 1; k < t.size(); ++k) {
      if (punct(t, k, ',')) {
        if (after_comma) use.args.emplace_back();
        after_comma = true;
        continue;
      }
      // Other punctuation is dropped, so <foo> is passed as foo. Strings keep their quotes.
      if (t[k].kind == TOKEN_PUNCT) continue;
      use.args.emplace_back(t[k].kind == TOKEN_WORD ? strip_amp(t[k].text) : t[k].text);
      after_comma = false;
    }
    out->macro_uses.push_back(std::move(use));
  }
  // A macro still open at the end of the text is kept with what its body has shown so far.
  if (macro != nullptr) out->macro_defs.push_back(*macro);
}
