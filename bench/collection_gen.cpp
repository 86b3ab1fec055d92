// Generating deterministic collections of C sources and their index.
#include "bench/collection_gen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bench/collection_rng.h"

namespace {

using Rng = CollectionRng;

const char* const kIdents[] = {
    "count",  "index", "buffer", "length", "result", "table",  "entry",  "node", "next",  "prev",
    "value",  "key",   "size",   "offset", "flags",  "status", "handle", "name", "path",  "line",
    "column", "row",   "width",  "height", "total",  "limit",  "start",  "end",  "first", "last",
    "left",   "right", "cursor", "screen", "window", "file",   "text",   "data", "ptr",   "tmp",
    "i",      "j",     "k",      "n",      "p",      "q",      "len",    "pos",  "head",  "tail",
    "items",  "slot",  "mask",   "shift",  "mode",   "attr"};
const char* const kTypes[] = {"int",         "char",          "unsigned",   "long",
                              "short",       "void",          "size_t",     "FILE",
                              "struct node", "unsigned char", "const char", "double"};
const char* const kFuncs[] = {
    "strlen",     "memcpy",    "printf",     "fopen",      "fgets",      "malloc",
    "free",       "strcmp",    "qsort",      "sort_table", "read_entry", "write_block",
    "find_key",   "hash_name", "parse_line", "skip_blank", "open_file",  "close_file",
    "draw_box",   "put_char",  "get_key",    "scan_list",  "add_node",   "remove_node",
    "copy_range", "fill_row",  "compare",    "swap",       "grow_table", "check_bounds"};
const char* const kWords[] = {
    "the",     "a",      "of",     "to",      "in",     "is",      "for",     "this",
    "returns", "number", "string", "list",    "array",  "element", "pointer", "when",
    "called",  "before", "after",  "each",    "every",  "first",   "last",    "empty",
    "sorted",  "order",  "memory", "block",   "value",  "caller",  "must",    "never",
    "only",    "buffer", "line",   "file",    "screen", "table",   "entry",   "free",
    "used",    "left",   "right",  "because", "so",     "that",    "not",     "yet"};
const char* const kOps[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>"};
const char* const kCmps[] = {"<", "<=", ">", ">=", "==", "!="};

void sentence(Rng& r, std::string& out, int words) {
  for (int w = 0; w < words; w++) {
    if (w) out += ' ';
    out += r.pick(kWords);
  }
}

void expr(Rng& r, std::string& out, int depth) {
  int kind = r.below(depth > 1 ? 3 : 6);
  switch (kind) {
    case 0: out += r.pick(kIdents); break;
    case 1: {
      char num[16];
      snprintf(num, sizeof num, "%d", r.below(1000));
      out += num;
      break;
    }
    case 2:
      out += r.pick(kIdents);
      out += '[';
      out += r.pick(kIdents);
      out += ']';
      break;
    case 3:
      expr(r, out, depth + 1);
      out += ' ';
      out += r.pick(kOps);
      out += ' ';
      expr(r, out, depth + 1);
      break;
    case 4:
      out += r.pick(kFuncs);
      out += '(';
      expr(r, out, depth + 1);
      if (r.chance(50)) {
        out += ", ";
        expr(r, out, depth + 1);
      }
      out += ')';
      break;
    default:
      out += r.pick(kIdents);
      out += "->";
      out += r.pick(kIdents);
      break;
  }
}

// One statement line at the given depth; opens or closes blocks through
// *depth.
void statement(Rng& r, std::string& out, int* depth) {
  out.append(size_t(*depth), '\t');
  int kind = r.below(100);
  if (kind < 8 && *depth < 4) {
    out += "if (";
    expr(r, out, 1);
    out += ' ';
    out += r.pick(kCmps);
    out += ' ';
    expr(r, out, 2);
    out += ") {";
    ++*depth;
  } else if (kind < 13 && *depth < 4) {
    const char* v = r.pick(kIdents);
    out += "for (";
    out += v;
    out += " = 0; ";
    out += v;
    out += " < ";
    out += r.pick(kIdents);
    out += "; ";
    out += v;
    out += "++) {";
    ++*depth;
  } else if (kind < 22 && *depth > 1) {
    out.pop_back();
    out += '}';
    --*depth;
  } else if (kind < 30) {
    out += "/* ";
    sentence(r, out, 3 + r.below(8));
    out += ". */";
  } else if (kind < 36) {
    out += "return ";
    expr(r, out, 1);
    out += ';';
  } else if (kind < 60) {
    out += r.pick(kIdents);
    out += r.chance(30) ? " += " : " = ";
    expr(r, out, 1);
    out += ';';
    if (r.chance(15)) {
      out += "\t/* ";
      sentence(r, out, 2 + r.below(5));
      out += " */";
    }
  } else if (kind < 75) {
    out += r.pick(kFuncs);
    out += '(';
    expr(r, out, 1);
    out += ", ";
    expr(r, out, 1);
    out += ");";
  } else if (kind < 85) {
    out += r.pick(kTypes);
    out += ' ';
    out += r.pick(kIdents);
    out += " = ";
    expr(r, out, 1);
    out += ';';
  } else {
    out.clear();  // an empty line
  }
}

}  // namespace

std::string c_source_text(uint64_t seed, int line_count, const char* last_line) {
  Rng r(seed);
  std::string text;
  std::string line;
  int depth = 0;  // 0: between functions
  for (int n = 0; n < line_count; n++) {
    line.clear();
    if (n == line_count - 1 && last_line != nullptr) {
      line = last_line;
    } else if (n == 0) {
      line = "/*";
    } else if (n < 4) {
      line = " * ";
      sentence(r, line, 4 + r.below(10));
      line += '.';
    } else if (n == 4) {
      line = " */";
    } else if (n < 8) {
      line = "#include <";
      line += r.pick(kFuncs);
      line += ".h>";
    } else if (depth == 0) {
      // Between functions: a comment, a definition, a signature and its
      // opening brace over the next lines.
      int kind = r.below(10);
      if (kind < 3) {
        line = "/* ";
        sentence(r, line, 5 + r.below(18));
        line += ". */";
      } else if (kind < 5) {
        line = "#define ";
        line += r.pick(kIdents);
        line += "_MAX\t";
        line += std::to_string(r.below(4096));
      } else if (kind < 7) {
        line.clear();
      } else {
        line = "static ";
        line += r.pick(kTypes);
        line += ' ';
        line += r.pick(kFuncs);
        line += '_';
        line += r.pick(kIdents);
        line += '(';
        line += r.pick(kTypes);
        line += " *";
        line += r.pick(kIdents);
        line += ", int ";
        line += r.pick(kIdents);
        line += ") {";
        depth = 1;
      }
    } else {
      statement(r, line, &depth);
      if (depth == 1 && r.chance(4)) {
        line = "}";
        depth = 0;
      }
    }
    if (line.size() > 120) line.resize(120);
    text += line;
    text += '\n';
  }
  return text;
}

std::string collection_file_name(int i) {
  static const char* const stems[] = {"SORT", "LIST", "HASH", "TREE", "SCRN", "KEYB",
                                      "FILE", "TEXT", "MENU", "UTIL", "MATH", "DISK"};
  char name[16];
  snprintf(name, sizeof name, "%s%04d.%s", stems[i % 12], i % 10000, i % 5 == 4 ? "H" : "C");
  return name;
}

static bool write_file(const std::string& path, const std::string& text, std::string* error) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr || fwrite(text.data(), 1, text.size(), f) != text.size()) {
    if (error) *error = path + ": " + strerror(errno);
    if (f) fclose(f);
    return false;
  }
  if (fclose(f) != 0) {
    if (error) *error = path + ": " + strerror(errno);
    return false;
  }
  return true;
}

bool write_c_source(const std::string& path, uint64_t seed, int line_count, const char* last_line) {
  return write_file(path, c_source_text(seed, line_count, last_line), nullptr);
}

static std::string index_text(const CollectionSpec& spec, Rng& r) {
  static const char* const delim_section = "/*****************************************/";
  static const char* const delim_group = "/=========================================/";
  static const char* const markers[] = {"*", "+", "-", "*"};
  std::string t;
  char buf[160];
  snprintf(buf, sizeof buf, "| +++ Generated collection, seed %llu\n",
           (unsigned long long)spec.seed);
  t += buf;
  t += "| ~~~ Index of all source files\n";
  t += "Lines before the notes are skipped.\n";
  t += "|NOTES:\n";
  // Line 1, line 2, the empty line after it and the start line come first.
  for (int n = 4; n < spec.notes; n++) {
    t += "| ";
    sentence(r, t, 3 + r.below(12));
    t += ".\n";
  }
  t += '\n';

  int file = 0;
  int group = 0;
  for (int s = 0; s < spec.sections; s++) {
    t += delim_section;
    t += "\n   ";
    sentence(r, t, 1 + r.below(4));
    snprintf(buf, sizeof buf, " (%d)\n", s + 1);
    t += buf;
    t += delim_section;
    t += '\n';
    // Groups and file lines are spread evenly; the remainder goes to the
    // first sections and groups.
    int groups_here = spec.groups / spec.sections + (s < spec.groups % spec.sections);
    for (int g = 0; g < groups_here; g++, group++) {
      t += delim_group;
      t += "\n   Group ";
      snprintf(buf, sizeof buf, "%d: ", group + 1);
      t += buf;
      sentence(r, t, 1 + r.below(5));
      t += '\n';
      t += delim_group;
      t += '\n';
      int files_here = spec.file_lines / spec.groups + (group < spec.file_lines % spec.groups);
      for (int f = 0; f < files_here; f++, file++) {
        snprintf(buf, sizeof buf, "%s %-12s ", r.pick(markers), collection_file_name(file).c_str());
        t += buf;
        sentence(r, t, 2 + r.below(9));
        t += '\n';
      }
      t += '\n';
    }
  }
  return t;
}

// A generated C text made over as a DOS editor left it: CR LF line ends,
// the common word on one line in eight, now and then a long line, and a
// Ctrl-Z at the end.
static std::string dos_text(Rng& r, const std::string& text, bool sixty_four) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  const bool long_line = r.chance(5);
  size_t from = 0;
  for (int n = 0; from < text.size(); ++n) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    out.append(text, from, end - from);
    if (r.below(8) == 0) {
      out += "\t/* ";
      out += DOS_COMMON;
      out += " */";
    }
    if (sixty_four && n == 5) {
      out += " /* ";
      out += DOS_SIXTY_FOUR;
      out += " */";
    }
    if (long_line && n == 10) out += "\t/* " + std::string(300, '-') + " */";
    out += "\r\n";
    from = end + 1;
  }
  if (r.below(3) == 0) out += '\x1A';
  return out;
}

bool generate_collection(const std::string& dir, const CollectionSpec& spec, std::string* error) {
  Rng r(spec.seed);
  if (!write_file(dir + "/KORVELTA.NDX", index_text(spec, r), error)) return false;
  if (!spec.write_sources) return true;
  const std::string last = "\treturn " + spec.needle + ";";
  // The 64 files with the rarer word, spread over the collection.
  const int every = spec.file_lines >= 64 ? spec.file_lines / 64 : 1;
  for (int i = 0; i < spec.file_lines; i++) {
    int lines = spec.lines_per_file;
    if (spec.dos) {
      // Mixed sizes: mostly small, a tail of large ones (under the 4095
      // lines the viewer keeps, so that rg and grep find the same lines).
      const int roll = r.below(100);
      lines = roll < 60   ? 10 + r.below(lines)
              : roll < 95 ? lines + r.below(4 * lines)
                          : 5 * lines + r.below(8 * lines);
      if (lines > 4000) lines = 4000;
    } else if (spec.line_spread > 0) {
      lines += r.below(2 * spec.line_spread + 1) - spec.line_spread;
    }
    if (lines < 1) lines = 1;
    bool is_last = i == spec.file_lines - 1;
    std::string text = c_source_text(r.next(), lines, is_last ? last.c_str() : nullptr);
    if (spec.dos) text = dos_text(r, text, i % every == 0 && i / every < 64);
    if (!write_file(dir + "/" + collection_file_name(i), text, error)) return false;
  }
  return true;
}
