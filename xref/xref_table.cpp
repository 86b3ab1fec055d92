// Merging the files' scans into the table, and the queries over it.
#include "xref/xref_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "collection/ascii_fold.h"
#include "xref/folded_words.h"

namespace {

// The key under which spellings that differ in case meet: Foo and FOO both become "foo".
std::string fold(std::string_view s) {
  std::string f(s);
  for (char& c : f) c = char(ascii_lower(uint8_t(c)));
  return f;
}

// Gives each exact spelling one number while the merge runs. It keeps three parts of the table in
// step: spellings and defs_of grow together and share the number as index, and folded lists the
// numbers of the spellings that fold alike.
struct Interner {
  XrefTable* t;
  std::unordered_map<std::string, int32_t> ids;
  // A call in a language that folds case: any spelling of the name will
  // do (xref_name_matches folds), so a call in a new mix of capitals costs
  // no new spelling.
  int32_t call(const std::string& s, XrefLanguage lang) {
    if (language_folds_case(lang)) {
      // With "DoIt" already numbered 5, a call of "DOIT" in Pascal also gets 5. The first spelling
      // entered stands for them all; C and C++ skip this and need the exact one.
      auto it = t->folded.find(fold(s));
      if (it != t->folded.end()) return it->second.front();
    }
    return (*this)(s);
  }
  int32_t operator()(const std::string& s) {
    auto it = ids.find(s);
    if (it != ids.end()) return it->second;
    const auto id = int32_t(t->spellings.size());
    t->spellings.push_back(s);
    t->defs_of.emplace_back();
    t->folded[fold(s)].push_back(id);
    ids.emplace(s, id);
    return id;
  }
};

// A BASIC name without its type suffix (Bar% and Bar are one name).
std::string basic_name(std::string name) {
  while (!name.empty() && strchr("%&!#$", name.back()) != nullptr) name.pop_back();
  return name;
}

// The extents of a file's routines as its scanner saw them, given to the
// definitions that begin on the same line.
void give_extents(FileScan* s) {
  // Pascal pairs by line alone and takes the first extent found there; BASIC asks for the same
  // name as well. A routine with no match keeps its end, which xref_merge raises to its own line.
  for (ScanDef& d : s->defs) {
    if (d.kind != KIND_FUNCTION && d.kind != KIND_PROCEDURE) continue;
    for (const ScanDef& e : s->extents)
      if (e.line == d.line && (s->lang != LANG_BASIC || equal_folded(e.name, d.name))) {
        d.end = e.end;
        if (s->lang == LANG_BASIC) d.kind = e.kind;  // SUB or FUNCTION
        break;
      }
  }
}

// Assembly: the definitions made through the collection's own macros, the
// data declared with one of its structures (NAME TYPE <...>), and every
// PROC closed by its ENDP.
void asm_extents(FileScan* s, const std::unordered_map<std::string, AsmMacroDef>& macros,
                 const std::unordered_set<std::string>& types) {
  // A copy, since macros that close a PROC add ends of their own below.
  std::vector<ScanRef> ends = s->proc_ends;
  for (const AsmMacroUse& u : s->macro_uses) {
    auto it = macros.find(fold(u.macro));
    // No macro has this name, so the use may be a data line: in "pt POINT <1,2>" the name pt
    // stands where a macro's would, and the structure is the first argument.
    if (it == macros.end()) {
      if (!u.args.empty() && types.count(fold(u.args[0])) != 0)
        s->defs.push_back({u.macro, u.line, 0, KIND_DATA});
      continue;
    }
    const AsmMacroDef& m = it->second;
    // A negative index means the macro has no such parameter; that and an argument left out both
    // read as empty.
    auto arg = [&](int k) { return k >= 0 && size_t(k) < u.args.size() ? u.args[size_t(k)] : ""; };
    // One use makes at most one definition, and a procedure goes before a label.
    if (m.proc_param >= 0 && !arg(m.proc_param).empty())
      s->defs.push_back({arg(m.proc_param), u.line, 0, KIND_PROCEDURE});
    else if (m.label_param >= 0 && !arg(m.label_param).empty())
      s->defs.push_back({arg(m.label_param), u.line, 0, KIND_LABEL});
    if (m.endp_param >= 0)
      ends.push_back({arg(m.endp_param), u.line});
    else if (m.ends_proc)
      ends.push_back({"", u.line});
  }
  // Macro definitions were appended after the file's own, and the sweep below needs both lists by
  // line.
  std::stable_sort(s->defs.begin(), s->defs.end(),
                   [](const ScanDef& a, const ScanDef& b) { return a.line < b.line; });
  std::stable_sort(ends.begin(), ends.end(),
                   [](const ScanRef& a, const ScanRef& b) { return a.line < b.line; });
  // The procedures still open, innermost last, as indexes into s->defs.
  std::vector<size_t> open;
  size_t e = 0;
  auto close_at = [&](const ScanRef& end) {
    for (size_t k = open.size(); k-- > 0;) {
      ScanDef& d = s->defs[open[k]];
      if (end.name.empty() || equal_folded(d.name, end.name)) {
        for (size_t j = k; j < open.size(); ++j) s->defs[open[j]].end = end.line;
        open.resize(k);
        return;
      }
    }
  };
  // Ends on earlier lines are applied before a definition is opened. One on the same line waits
  // until after it, so a PROC and its ENDP on one line still pair.
  for (size_t i = 0; i < s->defs.size(); ++i) {
    while (e < ends.size() && ends[e].line < s->defs[i].line) close_at(ends[e++]);
    if (s->defs[i].kind == KIND_PROCEDURE) open.push_back(i);
  }
  while (e < ends.size()) close_at(ends[e++]);
  // A PROC never closed runs to the last line the file has a mark on.
  int32_t last = 0;
  // Definitions and calls are the marks that count here; the end is also kept from falling before
  // the PROC's own line.
  for (const ScanDef& d : s->defs) last = std::max(last, d.line);
  for (const ScanRef& c : s->calls) last = std::max(last, c.line);
  for (size_t k : open) s->defs[k].end = std::max(last, s->defs[k].line);
}

// BASIC: a line or a label that GOSUB goes to begins a subroutine, which
// runs to the next RETURN.
void basic_subroutines(FileScan* s) {
  // The calls recorded for a BASIC file are its GOSUB targets, folded and sorted here for the
  // binary search.
  std::vector<std::string> targets;
  for (const ScanRef& c : s->calls) targets.push_back(fold(c.name));
  std::sort(targets.begin(), targets.end());
  for (ScanDef& d : s->defs) {
    if (d.kind != KIND_LINE && d.kind != KIND_LABEL) continue;
    if (!std::binary_search(targets.begin(), targets.end(), fold(d.name))) continue;
    auto r = std::lower_bound(s->returns.begin(), s->returns.end(), d.line);
    if (r == s->returns.end()) continue;
    d.kind = KIND_SUBROUTINE;
    d.end = *r;
  }
}

// Puts equal calls side by side for the removal of duplicates, and gives xref_callers and
// xref_callees their hits in file order.
bool call_sort(const XrefCall& a, const XrefCall& b) {
  if (a.file != b.file) return a.file < b.file;
  if (a.line != b.line) return a.line < b.line;
  return a.name < b.name;
}

// The routine around the line is looked up here, so a caller supplies just the place and the
// definition, or -1 where there is none.
void add_hit(const XrefTable& t, std::vector<XrefHit>* hits, int32_t file, int32_t line,
             int32_t def) {
  hits->push_back({file, line, def, xref_enclosing(t, file, line)});
}

void sort_hits(std::vector<XrefHit>* hits) {
  std::sort(hits->begin(), hits->end(), [](const XrefHit& a, const XrefHit& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.line != b.line) return a.line < b.line;
    return a.def < b.def;
  });
  hits->erase(std::unique(hits->begin(), hits->end(),
                          [](const XrefHit& a, const XrefHit& b) {
                            return a.file == b.file && a.line == b.line && a.def == b.def;
                          }),
              hits->end());
}

// Every spelling that name may stand for in some language.
const std::vector<int32_t>* spellings_of(const XrefTable& t, std::string_view name) {
  // The result points into the table and is null for a name in no spelling. It ignores case
  // whatever the language, so callers that care must still ask xref_name_matches.
  auto it = t.folded.find(fold(name));
  return it == t.folded.end() ? nullptr : &it->second;
}

}  // namespace

const char* kind_label(XrefKind k) {
  switch (k) {
    case KIND_FUNCTION: return "function";
    case KIND_PROCEDURE: return "procedure";
    case KIND_SUBROUTINE: return "subroutine";
    case KIND_LABEL: return "label";
    case KIND_MACRO: return "macro";
    case KIND_DATA: return "variable";
    case KIND_CONSTANT: return "constant";
    case KIND_TYPE: return "type";
    case KIND_SEGMENT: return "segment";
    case KIND_MEMBER: return "member";
    case KIND_LINE: return "line";
    case KIND_OTHER: break;
  }
  return "other";
}

// Def must be a real index; the -1 that hits may carry has to be tested first.
const std::string& xref_def_name(const XrefTable& t, int32_t def) {
  return t.spellings[size_t(t.defs[size_t(def)].name)];
}

// Lang is the language of the place where the spelling stands: "foo" matches "Foo" in Pascal but
// not in C.
bool xref_name_matches(const XrefTable& t, int32_t spelling, XrefLanguage lang,
                       std::string_view name) {
  const std::string& s = t.spellings[size_t(spelling)];
  return language_folds_case(lang) ? equal_folded(s, name) : s == name;
}

// Gives the definition a line belongs to, or -1. It relies on the per-file slices of routines and
// labels, which xref_merge must have filled, and on their order by line.
int32_t xref_enclosing(const XrefTable& t, int32_t file, int32_t line) {
  if (file < 0 || size_t(file) + 1 >= t.routine_first.size()) return -1;
  const auto b = t.routines.begin() + t.routine_first[size_t(file)];
  const auto e = t.routines.begin() + t.routine_first[size_t(file) + 1];
  auto at = std::upper_bound(b, e, line,
                             [&](int32_t l, int32_t d) { return l < t.defs[size_t(d)].line; });
  while (at != b) {
    --at;
    if (t.defs[size_t(*at)].end >= line) return *at;
  }
  if (size_t(file) + 1 >= t.label_first.size()) return -1;
  // Outside any routine the nearest assembly label at or above the line serves. Labels have no
  // end, so one holds until the next.
  const auto lb = t.labels.begin() + t.label_first[size_t(file)];
  const auto le = t.labels.begin() + t.label_first[size_t(file) + 1];
  auto l = std::upper_bound(lb, le, line,
                            [&](int32_t x, int32_t d) { return x < t.defs[size_t(d)].line; });
  return l == lb ? -1 : *(l - 1);
}

// Works in passes whose order matters: macros and structures of all files first, as a file may use
// one defined in a later file; then definitions, then the indexes by name and by file, and last
// the calls, which need both indexes. The scans are emptied on the way and cannot be merged again.
void xref_merge(std::vector<FileScan>& scans, XrefTable* t) {
  Interner intern{t, {}};
  std::unordered_map<std::string, AsmMacroDef> macros;
  std::unordered_set<std::string> types;  // the assembly's structures and records
  for (const FileScan& s : scans) {
    // The first definition of a macro name holds; emplace ignores later ones.
    for (const AsmMacroDef& m : s.macro_defs) macros.emplace(fold(m.name), m);
    if (s.lang == LANG_ASM)
      for (const ScanDef& d : s.defs)
        if (d.kind == KIND_TYPE) types.insert(fold(d.name));
  }
  t->file_lang.assign(scans.size(), LANG_NONE);
  for (size_t f = 0; f < scans.size(); ++f) {
    FileScan& s = scans[f];
    t->file_lang[f] = s.lang;
    if (s.lang == LANG_ASM) asm_extents(&s, macros, types);
    if (s.lang == LANG_PASCAL || s.lang == LANG_BASIC) give_extents(&s);
    if (s.lang == LANG_BASIC) {
      for (ScanDef& d : s.defs) d.name = basic_name(d.name);
      basic_subroutines(&s);
    }
    // With files taken in turn, this puts t->defs in order of file and line, which the slices and
    // searches of xref_enclosing depend on.
    std::stable_sort(s.defs.begin(), s.defs.end(),
                     [](const ScanDef& a, const ScanDef& b) { return a.line < b.line; });
    for (const ScanDef& d : s.defs) {
      if (d.name.empty()) continue;
      const int32_t end = kind_is_routine(d.kind) ? std::max(d.end, d.line) : 0;
      t->defs.push_back({intern(d.name), int32_t(f), d.line, end, d.kind, s.lang});
    }
    for (const ScanRef& inc : s.includes)
      t->includes.push_back({intern(inc.name), int32_t(f), inc.line});
  }
  for (size_t d = 0; d < t->defs.size(); ++d)
    t->defs_of[size_t(t->defs[d].name)].push_back(int32_t(d));
  // Routines and labels per file, for the line-to-routine look-up.
  t->routine_first.assign(scans.size() + 1, 0);
  t->label_first.assign(scans.size() + 1, 0);
  for (size_t d = 0; d < t->defs.size(); ++d) {
    const XrefDef& x = t->defs[d];
    if (kind_is_routine(x.kind)) {
      t->routines.push_back(int32_t(d));
      // Counted one place further on, so that the sums below turn counts into starts.
      ++t->routine_first[size_t(x.file) + 1];
    } else if (x.kind == KIND_LABEL && x.lang == LANG_ASM) {
      t->labels.push_back(int32_t(d));
      ++t->label_first[size_t(x.file) + 1];
    }
  }
  // Counts of 2, 0 and 3 become {0, 2, 2, 5}: the third file's routines are entries 2 to 4, and
  // the second file's slice is empty.
  for (size_t f = 0; f < scans.size(); ++f) {
    t->routine_first[f + 1] += t->routine_first[f];
    t->label_first[f + 1] += t->label_first[f];
  }
  // The calls: C's and assembly's as scanned, GOSUB's, and each word of
  // Pascal and BASIC that names a routine of its language.
  for (size_t f = 0; f < scans.size(); ++f) {
    FileScan& s = scans[f];
    for (const ScanRef& c : s.calls) {
      const int32_t caller = xref_enclosing(*t, int32_t(f), c.line);
      if (s.lang == LANG_C || s.lang == LANG_CPP) {
        // A call outside a function is a declaration or a macro's.
        if (caller < 0) continue;
        const XrefDef& d = t->defs[size_t(caller)];
        // On the line where a function begins, its own name is the definition and not a call.
        if (d.line == c.line && t->spellings[size_t(d.name)] == c.name) continue;
      }
      t->calls.push_back({intern.call(c.name, s.lang), int32_t(f), c.line, caller});
    }
    for (const ScanRef& w : s.words) {
      const std::vector<int32_t>* sp = spellings_of(*t, w.name);
      if (sp == nullptr) continue;
      // A word is a call if some routine of the same language has the name, in whichever file, and
      // none of them begins on this very line. GOSUB subroutines are left out, as their calls come
      // from s.calls.
      bool routine = false, own_line = false;
      for (int32_t id : *sp)
        for (int32_t d : t->defs_of[size_t(id)]) {
          const XrefDef& x = t->defs[size_t(d)];
          if (x.lang != s.lang || !kind_is_routine(x.kind) || x.kind == KIND_SUBROUTINE) continue;
          routine = true;
          own_line = own_line || (x.file == int32_t(f) && x.line == w.line);
        }
      // The loops over sp are over by now, as intern may add a spelling to that same list.
      if (routine && !own_line)
        t->calls.push_back(
            {intern(w.name), int32_t(f), w.line, xref_enclosing(*t, int32_t(f), w.line)});
    }
    s = FileScan();  // what the table now holds
  }
  // The sort must come first, as unique compares neighbours. Two calls of one name on the same
  // line become one.
  std::sort(t->calls.begin(), t->calls.end(), call_sort);
  t->calls.erase(std::unique(t->calls.begin(), t->calls.end(),
                             [](const XrefCall& a, const XrefCall& b) {
                               return a.file == b.file && a.line == b.line && a.name == b.name;
                             }),
                 t->calls.end());
}

std::vector<XrefHit> xref_definitions(const XrefTable& t, std::string_view name) {
  std::vector<XrefHit> hits;
  const std::vector<int32_t>* sp = spellings_of(t, name);
  if (sp == nullptr) return hits;
  for (int32_t id : *sp)
    for (int32_t d : t.defs_of[size_t(id)]) {
      const XrefDef& x = t.defs[size_t(d)];
      // The language of the definition decides: asked for "foo", a Pascal Foo is a hit and a C Foo
      // is not.
      if (xref_name_matches(t, id, x.lang, name)) add_hit(t, &hits, x.file, x.line, d);
    }
  sort_hits(&hits);
  return hits;
}

// Ignores case in C as well, unlike xref_definitions, and walks through the whole list of
// spellings. An empty text would be found in every name, so it gives no hits.
std::vector<XrefHit> xref_definitions_containing(const XrefTable& t, std::string_view text) {
  std::vector<XrefHit> hits;
  const std::string want = fold(text);
  if (want.empty()) return hits;
  for (size_t id = 0; id < t.spellings.size(); ++id) {
    // Spellings known just from calls or includes have no definitions and are passed over.
    if (t.defs_of[id].empty() || fold(t.spellings[id]).find(want) == std::string::npos) continue;
    for (int32_t d : t.defs_of[id])
      add_hit(t, &hits, t.defs[size_t(d)].file, t.defs[size_t(d)].line, d);
  }
  sort_hits(&hits);
  return hits;
}

// The def of a hit is the calling routine, or -1 for a call outside one. The hits need no sort, as
// t.calls is in file order already.
std::vector<XrefHit> xref_callers(const XrefTable& t, std::string_view name) {
  std::vector<XrefHit> hits;
  const std::vector<int32_t>* sp = spellings_of(t, name);
  if (sp == nullptr) return hits;
  for (const XrefCall& c : t.calls) {
    if (std::find(sp->begin(), sp->end(), c.name) == sp->end()) continue;
    // Case is judged by the language of the calling file, not that of the definition.
    if (!xref_name_matches(t, c.name, t.file_lang[size_t(c.file)], name)) continue;
    hits.push_back({c.file, c.line, c.caller, c.caller});
  }
  return hits;
}

// Finds the routines that bear the name, then the calls made from within them. If several files
// define it, the calls of all those routines are given together.
std::vector<XrefHit> xref_callees(const XrefTable& t, std::string_view name) {
  std::vector<XrefHit> hits;
  std::vector<int32_t> routines;
  for (const XrefHit& h : xref_definitions(t, name))
    if (kind_is_routine(t.defs[size_t(h.def)].kind)) routines.push_back(h.def);
  if (routines.empty()) return hits;
  std::sort(routines.begin(), routines.end());
  for (const XrefCall& c : t.calls) {
    if (!std::binary_search(routines.begin(), routines.end(), c.caller)) continue;
    // The callee's definition where the table has one, else the call's name.
    int32_t callee = -1;
    // A routine is preferred to other kinds, and the last routine wins: with data 3, routine 7 and
    // data 9 the result is 7. Without a routine the first definition stays.
    for (int32_t d : t.defs_of[size_t(c.name)])
      if (kind_is_routine(t.defs[size_t(d)].kind) || callee < 0) callee = d;
    hits.push_back({c.file, c.line, callee, c.caller});
  }
  return hits;
}

// Directories and a drive are cut from the name asked for, so "C:\SRC\DEFS.INC" looks for
// "DEFS.INC". The include's recorded name must equal that whole, case aside.
std::vector<XrefHit> xref_includers(const XrefTable& t, std::string_view file_name) {
  std::vector<XrefHit> hits;
  size_t base = 0;
  for (size_t i = 0; i < file_name.size(); ++i)
    if (file_name[i] == '/' || file_name[i] == '\\' || file_name[i] == ':') base = i + 1;
  const std::string_view want = file_name.substr(base);
  for (const XrefInclude& inc : t.includes)
    if (equal_folded(t.spellings[size_t(inc.name)], want))
      add_hit(t, &hits, inc.file, inc.line, -1);
  return hits;
}

// Tells whether a line of text that holds the name counts as a use of it. In C and C++ the name
// must stand there whole and in its own case; in all languages a line that defines the name is
// refused.
bool xref_use_kept(const XrefTable& t, std::string_view name, int32_t file, int32_t line,
                   const char* text, size_t length) {
  const XrefLanguage lang =
      size_t(file) < t.file_lang.size() ? t.file_lang[size_t(file)] : LANG_NONE;
  if (!language_folds_case(lang)) {
    // The name whole, in its own case.
    const std::string_view s(text, length);
    bool found = false;
    // Goes on one character after a failed match: in "foobar foo" the match at 0 is part of a
    // longer word, and the one at 7 counts.
    for (size_t p = s.find(name); p != std::string_view::npos && !found; p = s.find(name, p + 1)) {
      auto word = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
      };
      found =
          (p == 0 || !word(s[p - 1])) && (p + name.size() >= s.size() || !word(s[p + name.size()]));
    }
    if (!found) return false;
  }
  const std::vector<int32_t>* sp = spellings_of(t, name);
  // A name the table does not know has no definition to rule the line out.
  if (sp == nullptr) return true;
  for (int32_t id : *sp)
    for (int32_t d : t.defs_of[size_t(id)]) {
      const XrefDef& x = t.defs[size_t(d)];
      if (x.file == file && x.line == line && xref_name_matches(t, id, x.lang, name)) return false;
    }
  return true;
}

// An estimate from capacities, not sizes, so spare room is counted. Strings of up to 15 characters
// are taken to lie inside the string object; longer ones add their buffer and its closing zero.
size_t xref_memory(const XrefTable& t) {
  size_t n = t.defs.capacity() * sizeof(XrefDef) + t.calls.capacity() * sizeof(XrefCall) +
             t.includes.capacity() * sizeof(XrefInclude) +
             (t.routines.capacity() + t.routine_first.capacity() + t.labels.capacity() +
              t.label_first.capacity()) *
                 sizeof(int32_t) +
             t.file_lang.capacity();
  for (const std::string& s : t.spellings) n += sizeof s + (s.size() > 15 ? s.capacity() + 1 : 0);
  for (const auto& v : t.defs_of) n += sizeof v + v.capacity() * sizeof(int32_t);
  for (const auto& f : t.folded)
    n += sizeof f + 16 + (f.first.size() > 15 ? f.first.capacity() + 1 : 0) +
         f.second.capacity() * sizeof(int32_t);
  return n;
}
