// The regular expression matcher: the pattern rewritten for our rules of
// case and words, compiled by RE2, and what every match must contain taken
// from RE2's filter atoms.
#include "index/regex_match.h"

#include <re2/filtered_re2.h>
#include <re2/re2.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr char BACK_REFERENCES[] = "not supported: back-references";
constexpr char CASE_FLAG[] = "not supported: the i flag (the search's case option sets case)";
// The bytes that are not word characters, as a class body.
constexpr char NON_WORD[] = "[^0-9A-Za-z_]";
// Filter atoms shorter than this are not worth looking for.
constexpr int MIN_ATOM = 3;
// More required literals than this cost more to look for than they save.
constexpr size_t MOST_REQUIRED = 16;

bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int other_case(int c) { return c ^ 0x20; }

void hex_byte(std::string* out, int c) {
  char b[8];
  snprintf(b, sizeof b, "\\x%02X", unsigned(c) & 0xFF);
  *out += b;
}

// A byte as the rewritten pattern has it outside a class: letters as both
// cases when case is ignored, other bytes escaped where RE2 gives them a
// meaning.
void literal_byte(std::string* out, int c, bool ignore_case) {
  if (ignore_case && is_letter(c)) {
    *out += '[';
    *out += char(c);
    *out += char(other_case(c));
    *out += ']';
  } else if ((c >= '0' && c <= '9') || is_letter(c)) {
    *out += char(c);
  } else {
    hex_byte(out, c);
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The rewriting of a pattern: one pass that copies it, changing what RE2
// would read otherwise than we mean.
struct Rewrite {
  const char* p;
  const char* end;
  bool ignore_case;
  // For the bytes of many lines, with (?m): $ takes the CR of a CR LF.
  bool in_bytes;
  std::string out;
  std::string error;

  // \xHH or \x{H...} at p (after the x); -1 if it is not one (RE2 then says
  // what is wrong). Moves p past it.
  int hex_escape() {
    if (p < end && *p == '{') {
      const char* q = p + 1;
      long v = 0;
      while (q < end && hex_value(*q) >= 0 && v <= 0xFFFF) v = v * 16 + hex_value(*q++);
      if (q == p + 1 || q >= end || *q != '}') return -1;
      p = q + 1;
      return int(v);
    }
    if (end - p >= 2 && hex_value(p[0]) >= 0 && hex_value(p[1]) >= 0) {
      const int v = hex_value(p[0]) * 16 + hex_value(p[1]);
      p += 2;
      return v;
    }
    return -1;
  }

  // An escape outside a class, p after the backslash.
  void escape() {
    if (p >= end) {
      out += '\\';  // RE2 tells the trailing backslash
      return;
    }
    const char c = *p++;
    if (c >= '1' && c <= '9') {
      error = BACK_REFERENCES;
    } else if (c == '<' || c == '>') {
      out += "\\b";
    } else if (c == 'x') {
      const char* at = p;
      const int v = hex_escape();
      if (v >= 0 && v <= 0xFF) {
        literal_byte(&out, v, ignore_case);
      } else {
        out += "\\x";
        p = at;
      }
    } else if (c == 'p' || c == 'P') {
      // A Unicode class: its name is no text to fold.
      out += '\\';
      out += c;
      if (p < end && *p == '{') {
        while (p < end && *p != '}') out += *p++;
        if (p < end) out += *p++;
      } else if (p < end) {
        out += *p++;
      }
    } else if (c == 'Q') {
      // Up to \E, every byte as itself.
      while (p < end && !(p + 1 < end && p[0] == '\\' && p[1] == 'E'))
        literal_byte(&out, uint8_t(*p++), ignore_case);
      if (p < end) p += 2;
    } else {
      out += '\\';
      out += c;
    }
  }

  // One end of a range in a class, p at it: a byte, or an escape of one
  // byte; -1 (and nothing read) for anything else.
  int class_byte() {
    if (p >= end) return -1;
    if (*p != '\\') return uint8_t(*p++);
    if (p + 1 >= end) return -1;
    const char c = p[1];
    if (c == 'x') {
      const char* at = p;
      p += 2;
      const int v = hex_escape();
      if (v >= 0 && v <= 0xFF) return v;
      p = at;
      return -1;
    }
    if (!(c >= '0' && c <= '9') && !is_letter(c)) {
      p += 2;
      return uint8_t(c);
    }
    return -1;
  }

  // A class, p after its '['. Each byte or range is written as a hex
  // escape; with case ignored the letters of the other case are added.
  void char_class() {
    out += '[';
    if (p < end && *p == '^') {
      out += '^';
      ++p;
    }
    std::string added;
    bool first = true;
    while (p < end && (*p != ']' || first)) {
      first = false;
      if (end - p >= 2 && p[0] == '[' && p[1] == ':') {
        // [:alpha:] and its kind: no letter of its own.
        const char* close = p + 2;
        while (close + 1 < end && !(close[0] == ':' && close[1] == ']')) ++close;
        if (close + 1 < end) {
          out.append(p, size_t(close + 2 - p));
          p = close + 2;
          continue;
        }
      }
      const int lo = class_byte();
      if (lo < 0) {
        // \d, \w, \pL and the like, copied as they are.
        out += *p++;
        if (p < end) out += *p++;
        continue;
      }
      int hi = lo;
      if (end - p >= 2 && p[0] == '-' && p[1] != ']') {
        const char* at = p;
        ++p;
        hi = class_byte();
        if (hi < 0) {
          p = at;
          hi = lo;
        }
      }
      hex_byte(&out, lo);
      if (hi != lo) {
        out += '-';
        hex_byte(&out, hi);
      }
      if (ignore_case) fold_range(&added, lo, hi);
    }
    out += added;
    if (p < end) {
      out += ']';
      ++p;
    }
  }

  // The letters of range lo-hi in their other case.
  static void fold_range(std::string* to, int lo, int hi) {
    for (const auto& [a, z] : {std::pair{'A', 'Z'}, std::pair{'a', 'z'}}) {
      const int from = std::max(lo, int(a)), upto = std::min(hi, int(z));
      if (from > upto) continue;
      hex_byte(to, other_case(from));
      if (upto != from) {
        *to += '-';
        hex_byte(to, other_case(upto));
      }
    }
  }

  // A group that begins "(?": flags that turn on RE2's own case folding
  // are refused, since it folds Latin-1 letters too.
  void group_flags() {
    const char* q = p + 2;
    while (q < end && *q != ':' && *q != ')' && *q != '-' && *q != '<' && *q != 'P') {
      if (*q == 'i') error = CASE_FLAG;
      ++q;
    }
    out += "(?";
    p += 2;
  }

  void run() {
    while (p < end && error.empty()) {
      const char c = *p;
      if (c == '\\') {
        ++p;
        escape();
      } else if (c == '[') {
        ++p;
        char_class();
      } else if (c == '(' && end - p >= 2 && p[1] == '?') {
        group_flags();
      } else if (c == '$' && in_bytes) {
        out += "(?:\\r?$)";
        ++p;
      } else if (ignore_case && is_letter(c)) {
        literal_byte(&out, c, true);
        ++p;
      } else {
        out += c;
        ++p;
      }
    }
  }
};

// What is wrong with a pattern, in the user's terms: RE2's own message
// quotes the pattern as rewritten.
const char* error_text(RE2::ErrorCode code) {
  static const struct {
    RE2::ErrorCode code;
    const char* text;
  } texts[] = {
      {RE2::ErrorBadEscape, "bad pattern: unknown escape"},
      {RE2::ErrorBadCharClass, "bad pattern: bad character class"},
      {RE2::ErrorBadCharRange, "bad pattern: bad range in a class"},
      {RE2::ErrorMissingBracket, "bad pattern: missing ]"},
      {RE2::ErrorMissingParen, "bad pattern: missing )"},
      {RE2::ErrorUnexpectedParen, "bad pattern: unmatched )"},
      {RE2::ErrorTrailingBackslash, "bad pattern: \\ at the end"},
      {RE2::ErrorRepeatArgument, "bad pattern: nothing to repeat before *, + or ?"},
      {RE2::ErrorRepeatSize, "bad pattern: bad count in {}"},
      {RE2::ErrorRepeatOp, "bad pattern: bad repetition"},
      {RE2::ErrorBadPerlOp, "bad pattern: bad (? group"},
      {RE2::ErrorBadNamedCapture, "bad pattern: bad group name"},
      {RE2::ErrorPatternTooLarge, "bad pattern: too large"},
  };
  for (const auto& t : texts)
    if (t.code == code) return t.text;
  return "bad pattern";
}

RE2::Options options() {
  RE2::Options o;
  o.set_encoding(RE2::Options::EncodingLatin1);
  o.set_longest_match(true);
  o.set_log_errors(false);
  o.set_case_sensitive(true);
  return o;
}

std::string or_end(const std::string& before, const std::string& rewritten) {
  return before + "(" + rewritten + ")(?:" + NON_WORD + "|$)";
}

class RegexMatcher final : public Matcher {
 public:
  RegexMatcher(const std::string& rewritten, const std::string& in_bytes, bool whole_word)
      : whole_word_(whole_word),
        re_(rewritten, options()),
        head_(whole_word ? or_end("", rewritten) : "", options()),
        inner_(whole_word ? or_end(NON_WORD, rewritten) : "", options()),
        lines_("(?m)" + in_bytes, options()) {
    take_required(rewritten);
  }

  bool ok() const { return re_.ok() && head_.ok() && inner_.ok(); }

  // In bytes of many lines: where the pattern with ^ and $ at every line's
  // ends first matches from 'from' on. Its matches are those of the lines
  // and more (one may run across a line end), so no line before that
  // place's holds a match.
  size_t lines_from(const uint8_t* s, size_t len, size_t from) const override {
    if (!lines_.ok() || from > len) return from;
    const re2::StringPiece text(reinterpret_cast<const char*>(s), len);
    re2::StringPiece got;
    if (!lines_.Match(text, from, len, RE2::UNANCHORED, &got, 1)) return SIZE_MAX;
    return size_t(reinterpret_cast<const uint8_t*>(got.data()) - s);
  }
  RE2::ErrorCode error_code() const {
    return !re_.ok() ? re_.error_code() : !head_.ok() ? head_.error_code() : inner_.error_code();
  }

  MatchSpan find(const uint8_t* s, size_t len, size_t from, size_t to) const override {
    if (from > len || from >= to) return {};
    // A line without a literal every match holds is passed over before RE2
    // is asked, which costs more per call.
    if (required_.known && !match_required_in(required_, s, len, from, len)) return {};
    const re2::StringPiece text(reinterpret_cast<const char*>(s), len);
    re2::StringPiece got[2];
    if (!whole_word_) {
      if (!re_.Match(text, from, len, RE2::UNANCHORED, got, 1)) return {};
      const MatchSpan m = span_of(s, got[0]);
      return m.start < to ? m : MatchSpan{};
    }
    // A whole word: the byte after it is part of the wrapped pattern's
    // match, and so is the one before it unless it begins the line. The
    // longest of those matches would prefer a start after the line's first
    // byte to one at the start; so the start is tried first on its own.
    MatchSpan m;
    if (from == 0 && head_.Match(text, 0, len, RE2::ANCHOR_START, got, 2)) {
      m = span_of(s, got[1]);
    } else {
      if (!inner_.Match(text, from == 0 ? 0 : from - 1, len, RE2::UNANCHORED, got, 2)) return {};
      m = span_of(s, got[1]);
    }
    if (m.start >= to) return {};
    // A match that ends one before the line's end may also reach its end.
    if (m.end + 1 == len && re_.Match(text, m.start, len, RE2::ANCHOR_BOTH, nullptr, 0))
      m.end = len;
    return m;
  }

  size_t next_from(MatchSpan m) const override { return m.end > m.start ? m.end : m.start + 1; }
  MatchRequired required() const override { return required_; }
  bool finds_in_bytes() const override { return false; }
  size_t longest_match() const override { return 0; }

 private:
  static MatchSpan span_of(const uint8_t* s, re2::StringPiece g) {
    const size_t start = size_t(reinterpret_cast<const uint8_t*>(g.data()) - s);
    return {start, start + g.size()};
  }

  // Of the filter's atoms, a set one of which every match holds: the
  // filter's condition (an and-or of atoms) is false when every atom but
  // those of the set is there, and the set is made as small as that allows,
  // shortest atoms dropped first.
  void take_required(const std::string& rewritten) {
    if (!ok()) return;
    re2::FilteredRE2 filter(MIN_ATOM);
    int id = 0;
    if (filter.Add(rewritten, options(), &id) != RE2::NoError) return;
    std::vector<std::string> atoms;
    filter.Compile(&atoms);
    const size_t n = atoms.size();
    std::vector<bool> in_set(n, true);
    auto passes_without_set = [&](size_t also) {
      std::vector<int> there;
      for (size_t i = 0; i < n; ++i)
        if (!in_set[i] || i == also) there.push_back(int(i));
      std::vector<int> potential;
      filter.AllPotentials(there, &potential);
      return !potential.empty();
    };
    if (passes_without_set(n)) return;  // nothing known: any text may match
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return atoms[a].size() < atoms[b].size(); });
    for (size_t i : order) {
      in_set[i] = false;
      if (passes_without_set(n)) in_set[i] = true;
    }
    for (size_t i = 0; i < n; ++i) {
      if (!in_set[i]) continue;
      // The atoms are in lower case (A to Z only, in Latin-1): each is
      // looked for without regard to case, its first bytes standing for it.
      MatchText t;
      match_prepare(&t, atoms[i].data(), std::min(atoms[i].size(), sizeof t.text), true, false);
      literals_.push_back(t);
    }
    if (literals_.empty() || literals_.size() > MOST_REQUIRED) {
      literals_.clear();
      return;
    }
    required_ = {true, literals_.data(), literals_.size()};
  }

  bool whole_word_;
  RE2 re_;
  // Whole words: at the line's start, and from a place after it.
  RE2 head_;
  RE2 inner_;
  RE2 lines_;  // the bytes of many lines (lines_from)
  std::vector<MatchText> literals_;
  MatchRequired required_;
};

}  // namespace

std::unique_ptr<Matcher> make_regex_matcher(const char* pattern, size_t n, bool ignore_case,
                                            bool whole_word, std::string* error) {
  return make_regex_matcher(std::vector<std::string>{std::string(pattern, n)}, ignore_case,
                            whole_word, error);
}

std::unique_ptr<Matcher> make_regex_matcher(const std::vector<std::string>& patterns,
                                            bool ignore_case, bool whole_word, std::string* error) {
  // Each rewritten and compiled on its own, so that none can reach into
  // another once they stand side by side.
  std::string all, all_in_bytes;
  for (size_t i = 0; i < patterns.size(); ++i) {
    const std::string& p = patterns[i];
    Rewrite w{p.data(), p.data() + p.size(), ignore_case, false, {}, {}};
    w.run();
    Rewrite b{p.data(), p.data() + p.size(), ignore_case, true, {}, {}};
    b.run();
    all_in_bytes += (i == 0 ? "(?:" : "|(?:") + b.out + ")";
    if (w.error.empty()) {
      const RE2 alone(w.out, options());
      if (!alone.ok()) w.error = error_text(alone.error_code());
    }
    if (!w.error.empty()) {
      *error = patterns.size() > 1 ? "pattern " + std::to_string(i + 1) + ": " + w.error : w.error;
      return nullptr;
    }
    all += (i == 0 ? "(?:" : "|(?:") + w.out + ")";
  }
  if (patterns.size() == 1) all = all.substr(3, all.size() - 4);
  auto m = std::make_unique<RegexMatcher>(all, all_in_bytes, whole_word);
  if (!m->ok()) {
    *error = error_text(m->error_code());
    return nullptr;
  }
  return m;
}

std::string regex_quote(const char* text, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) literal_byte(&out, uint8_t(text[i]), false);
  return out;
}
