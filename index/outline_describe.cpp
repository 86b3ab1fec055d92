// The comment rules of the languages of DOS-era sources, for the
// descriptions of an outline made from a tree.
#include "index/outline_describe.h"

#include <cstring>

#include "collection/ascii_fold.h"
#include "index/index_loader.h"

namespace {

struct Extension {
  const char* ext;  // lower case, without the dot
  CommentLanguage language;
};

const Extension languages[] = {
    {"c", LANGUAGE_C},          {"h", LANGUAGE_C},          {"cpp", LANGUAGE_C},
    {"hpp", LANGUAGE_C},        {"cc", LANGUAGE_C},         {"cxx", LANGUAGE_C},
    {"hxx", LANGUAGE_C},        {"java", LANGUAGE_C},       {"js", LANGUAGE_C},
    {"asm", LANGUAGE_ASSEMBLY}, {"inc", LANGUAGE_ASSEMBLY}, {"mac", LANGUAGE_ASSEMBLY},
    {"a86", LANGUAGE_ASSEMBLY}, {"pas", LANGUAGE_PASCAL},   {"pp", LANGUAGE_PASCAL},
    {"dpr", LANGUAGE_PASCAL},   {"int", LANGUAGE_PASCAL},   {"bas", LANGUAGE_BASIC},
    {"bi", LANGUAGE_BASIC},     {"bat", LANGUAGE_BATCH},    {"cmd", LANGUAGE_BATCH},
};

const char* const binaries[] = {
    "exe", "com", "obj", "lib", "bin", "sys", "dll", "ovl", "ovr", "drv", "tpu", "tpl",
    "bgi", "chr", "fon", "pif", "res", "zip", "arj", "lzh", "lha", "arc", "zoo", "pak",
    "gz",  "tgz", "z",   "tar", "7z",  "rar", "cab", "iso", "img", "gif", "pcx", "bmp",
    "ico", "jpg", "png", "tif", "wav", "voc", "mid", "mod", "dat", "dbf", "pdf",
};

// The extension after the last dot of the last component, folded.
std::string extension(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(ascii_lower(uint8_t(c)));
  return ext;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A word of the language at text, in any case, followed by a blank or the
// end of the line.
bool word_at(const char* p, const char* end, const char* word) {
  const size_t n = strlen(word);
  if (size_t(end - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (ascii_lower(uint8_t(p[i])) != uint8_t(word[i])) return false;
  return p + n == end || is_blank(p[n]) || p[n] == '\r';
}

// Comment text of one line gathered piece by piece; the first that keeps
// text after title stripping is the description.
struct Gather {
  std::string line;
  std::string found;
  void add(const char* from, const char* to) { line.append(from, size_t(to - from)); }
  bool end_line() {
    if (line.empty()) return false;
    char text[256];
    size_t n = line.size() < 255 ? line.size() : 255;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = uint8_t(line[i]);
      text[i] = c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    text[n] = '\0';
    line.clear();
    if (strip_title(text) == 0) return false;
    found = text;
    return true;
  }
};

// Runs scan over each line [p, eol) of the text, which gathers its comment
// text; the first line whose text keeps any after title stripping ends it.
template <typename Scan>
std::string first_line_of(const char* p, const char* end, Scan scan) {
  Gather g;
  while (p < end) {
    const char* eol = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
    if (eol == nullptr) eol = end;
    scan(p, eol, g);
    if (g.end_line()) return g.found;
    p = eol + (eol < end);
  }
  return std::string();
}

// Skips a quoted string that begins at p (its opening quote), within the line.
const char* past_string(const char* p, const char* end, bool backslash_escapes) {
  const char quote = *p++;
  while (p < end && *p != quote) {
    if (backslash_escapes && *p == '\\' && p + 1 < end) ++p;
    ++p;
  }
  return p < end ? p + 1 : end;
}

std::string c_like(const char* text, const char* end) {
  bool in_block = false;
  return first_line_of(text, end, [&](const char* p, const char* eol, Gather& g) {
    while (p < eol) {
      if (in_block) {
        const char* close = p;
        while (close + 1 < eol && !(close[0] == '*' && close[1] == '/')) ++close;
        if (close + 1 < eol) {
          g.add(p, close);
          p = close + 2;
          in_block = false;
        } else {
          g.add(p, eol);
          p = eol;
        }
      } else if (*p == '"' || *p == '\'') {
        p = past_string(p, eol, true);
      } else if (*p == '/' && p + 1 < eol && p[1] == '*') {
        in_block = true;
        p += 2;
      } else if (*p == '/' && p + 1 < eol && p[1] == '/') {
        g.add(p + 2, eol);
        p = eol;
      } else {
        ++p;
      }
    }
  });
}

std::string assembly(const char* text, const char* end) {
  return first_line_of(text, end, [&](const char* p, const char* eol, Gather& g) {
    while (p < eol) {
      if (*p == '"' || *p == '\'') {
        p = past_string(p, eol, false);
      } else if (*p == ';') {
        g.add(p + 1, eol);
        p = eol;
      } else {
        ++p;
      }
    }
  });
}

std::string pascal(const char* text, const char* end) {
  // The comment open, by the text that closes it; a directive ({$...}) is
  // read past like a comment but gives no text.
  const char* close = nullptr;
  bool directive = false;
  return first_line_of(text, end, [&](const char* p, const char* eol, Gather& g) {
    while (p < eol) {
      if (close != nullptr) {
        const size_t n = strlen(close);
        const char* at = p;
        while (at + n <= eol && memcmp(at, close, n) != 0) ++at;
        const char* stop = at + n <= eol ? at : eol;
        if (!directive) g.add(p, stop);
        if (stop < eol) {
          p = stop + n;
          close = nullptr;
        } else {
          p = eol;
        }
      } else if (*p == '\'') {
        p = past_string(p, eol, false);
      } else if (*p == '{') {
        close = "}";
        directive = p + 1 < eol && p[1] == '$';
        ++p;
      } else if (*p == '(' && p + 1 < eol && p[1] == '*') {
        close = "*)";
        directive = p + 2 < eol && p[2] == '$';
        p += 2;
      } else {
        ++p;
      }
    }
  });
}

std::string basic_or_batch(const char* text, const char* end, bool batch) {
  return first_line_of(text, end, [&](const char* p, const char* eol, Gather& g) {
    // A statement begins the line (after a BASIC line number or a batch
    // file's @), and in BASIC also after a colon.
    bool statement = true;
    while (p < eol) {
      if (statement) {
        while (p < eol && is_blank(*p)) ++p;
        if (!batch)
          while (p < eol && *p >= '0' && *p <= '9') ++p;
        if (batch && p < eol && *p == '@') ++p;
        while (p < eol && is_blank(*p)) ++p;
        statement = false;
        if (word_at(p, eol, "rem")) {
          g.add(p + 3, eol);
          p = eol;
          break;
        }
        if (batch && eol - p >= 2 && p[0] == ':' && p[1] == ':') {
          g.add(p + 2, eol);
          p = eol;
          break;
        }
        if (batch) {
          p = eol;
          break;
        }
        continue;
      }
      if (*p == '"') {
        p = past_string(p, eol, false);
      } else if (*p == '\'') {
        g.add(p + 1, eol);
        p = eol;
      } else if (*p == ':') {
        statement = true;
        ++p;
      } else {
        ++p;
      }
    }
  });
}

}  // namespace

CommentLanguage language_of(const std::string& name) {
  const std::string ext = extension(name);
  for (const Extension& e : languages)
    if (ext == e.ext) return e.language;
  return LANGUAGE_NONE;
}

bool is_binary_name(const std::string& name) {
  const std::string ext = extension(name);
  for (const char* b : binaries)
    if (ext == b) return true;
  return false;
}

std::string first_comment(CommentLanguage language, const char* head, size_t length) {
  const char* end = head + length;
  // A Ctrl-Z ends a DOS text file.
  if (const void* z = memchr(head, 0x1A, length)) end = static_cast<const char*>(z);
  switch (language) {
    case LANGUAGE_C: return c_like(head, end);
    case LANGUAGE_ASSEMBLY: return assembly(head, end);
    case LANGUAGE_PASCAL: return pascal(head, end);
    case LANGUAGE_BASIC: return basic_or_batch(head, end, false);
    case LANGUAGE_BATCH: return basic_or_batch(head, end, true);
    case LANGUAGE_NONE: break;
  }
  return std::string();
}

std::string size_text(uint64_t size) {
  if (size == 0) return "empty";
  if (size == 1) return "1 byte";
  std::string digits = std::to_string(size);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + " bytes";
}
