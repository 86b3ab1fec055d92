// A flat JSON object read member by member.
#include "xref/json_flat.h"

#include <cstring>

namespace {

// Reads one line with a cursor, i: blanks, string and scalar each start at it and move it past
// what they took, while json_flat_parse checks the punctuation between them. The first mismatch
// ends the parse with false, and fields may then hold the members read so far. A nested value
// fails in scalar, since a brace or bracket starts none of the forms it accepts.
struct Reader {
  const char* s;
  size_t n;
  size_t i = 0;
  void blanks() {
    while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  }
  int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool string(std::string* out) {
    if (i >= n || s[i] != '"') return false;
    ++i;
    out->clear();
    while (i < n && s[i] != '"') {
      char c = s[i++];
      if (c == '\\') {
        if (i >= n) return false;
        const char e = s[i++];
        switch (e) {
          case '"': c = '"'; break;
          case '\\': c = '\\'; break;
          case '/': c = '/'; break;
          case 'b': c = '\b'; break;
          case 'f': c = '\f'; break;
          case 'n': c = '\n'; break;
          case 'r': c = '\r'; break;
          case 't': c = '\t'; break;
          case 'u': {
            if (i + 4 > n) return false;
            int v = 0;
            for (int k = 0; k < 4; ++k) {
              const int h = hex(s[i + size_t(k)]);
              if (h < 0) return false;
              v = v * 16 + h;
            }
            if (v > 0xFF) return false;
            i += 4;
            c = char(v);
            break;
          }
          default: return false;
        }
      }
      out->push_back(c);
    }
    if (i >= n) return false;
    ++i;
    return true;
  }
  bool scalar(std::string* out) {
    // Stops before the comma or brace, which json_flat_parse takes itself.
    const size_t b = i;
    while (i < n && s[i] != ',' && s[i] != '}' && s[i] != ' ' && s[i] != '\t') ++i;
    if (i == b) return false;
    out->assign(s + b, i - b);
    return (*out)[0] == '-' || ((*out)[0] >= '0' && (*out)[0] <= '9') || *out == "true" ||
           *out == "false" || *out == "null";
  }
};

}  // namespace

bool json_flat_parse(const char* s, size_t n, JsonFields* fields) {
  fields->clear();
  Reader r{s, n};
  r.blanks();
  if (r.i >= n || s[r.i] != '{') return false;
  ++r.i;
  r.blanks();
  if (r.i < n && s[r.i] == '}') return true;
  for (;;) {
    std::pair<std::string, std::string> m;
    r.blanks();
    if (!r.string(&m.first)) return false;
    r.blanks();
    if (r.i >= n || s[r.i] != ':') return false;
    ++r.i;
    r.blanks();
    if (r.i < n && s[r.i] == '"') {
      if (!r.string(&m.second)) return false;
    } else if (!r.scalar(&m.second)) {
      return false;
    }
    fields->push_back(std::move(m));
    r.blanks();
    // Another member must follow a comma: {"a":1,} fails when string finds no quote.
    if (r.i < n && s[r.i] == ',') {
      ++r.i;
      continue;
    }
    if (r.i < n && s[r.i] == '}') {
      ++r.i;
      r.blanks();
      return r.i == n;
    }
    return false;
  }
}

// The first of duplicate keys wins. The pointer is into fields and holds only until they change,
// so ctags_tags copies what it needs before parsing its next line.
const std::string* json_field(const JsonFields& fields, const char* key) {
  for (const auto& f : fields)
    if (f.first == key) return &f.second;
  return nullptr;
}
