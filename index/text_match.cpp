// The rule of a match and the linear search of a byte range for the first one.
#include "index/text_match.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// How often a byte turns up in source text, roughly: the candidate scan
// tests the first byte of the text and the rarest of the others, so that
// few places pass both tests.
int commonness(uint8_t c) {
  static const char frequent[] = "etainosrlcdupfhmgbyvwkxqjz";
  if (c == ' ') return 250;
  if (c == '\t') return 180;
  if (c >= 'a' && c <= 'z') return 240 - 4 * int(strchr(frequent, c) - frequent);
  if (c >= 'A' && c <= 'Z') return 100;
  if (c >= '0' && c <= '9') return 120;
  if (strchr("();,*=._-/", c) != nullptr && c != 0) return 140;
  if (strchr("{}[]\"'<>+&|!#:", c) != nullptr && c != 0) return 110;
  return 50;
}

bool bounds_hold(const MatchText& m, const uint8_t* s, size_t len, size_t p) {
  if (!m.whole_word) return true;
  return match_word_bounds(p > 0 ? s + p - 1 : nullptr, p + m.n < len ? s + p + m.n : nullptr);
}

// The rest from 'from' on with a scan that never goes back (Knuth, Morris,
// Pratt), for inputs on which verifying candidates would cost too much.
size_t find_linear(const MatchText& m, const uint8_t* s, size_t len, size_t from, size_t to) {
  const size_t n = m.n;
  size_t k = 0;
  for (size_t i = from; i < len; ++i) {
    if (i >= to + n - 1) break;  // a match ending here would begin at to or later
    const uint8_t c = match_fold(s[i], m.ignore_case);
    while (k > 0 && m.text[k] != c) k = m.fail[k - 1];
    if (m.text[k] == c) ++k;
    if (k == n) {
      const size_t p = i + 1 - n;
      if (bounds_hold(m, s, len, p)) return p;
      k = m.fail[k - 1];
    }
  }
  return SIZE_MAX;
}

}  // namespace

void match_prepare(MatchText* m, const char* text, size_t n, bool ignore_case, bool whole_word) {
  if (n > sizeof m->text) n = 0;
  m->n = uint8_t(n);
  m->ignore_case = ignore_case;
  m->whole_word = whole_word;
  for (size_t i = 0; i < n; ++i) m->text[i] = match_fold(uint8_t(text[i]), ignore_case);
  m->anchor = 0;
  int best = 1000;
  for (size_t i = 1; i < n; ++i) {
    const int score = commonness(m->text[i]);
    if (score <= best) {
      best = score;
      m->anchor = uint8_t(i);
    }
  }
  if (n > 0) m->fail[0] = 0;
  size_t k = 0;
  for (size_t i = 1; i < n; ++i) {
    while (k > 0 && m->text[i] != m->text[k]) k = m->fail[k - 1];
    if (m->text[i] == m->text[k]) ++k;
    m->fail[i] = uint8_t(k);
  }
}

bool match_equal_at(const MatchText& m, const uint8_t* s) {
  for (size_t i = 0; i < m.n; ++i)
    if (match_fold(s[i], m.ignore_case) != m.text[i]) return false;
  return true;
}

size_t match_find(const MatchText& m, const uint8_t* s, size_t len, size_t from, size_t to) {
  const size_t n = m.n;
  if (n == 0 || len < n) return SIZE_MAX;
  if (to > len - n + 1) to = len - n + 1;
  if (from >= to) return SIZE_MAX;
  const uint8_t first = m.text[0], second = m.text[m.anchor];
  // Verifying a candidate costs up to n; once that has cost more than a few
  // times the bytes passed, the input is one on which candidates abound and
  // the rest goes to the linear scan.
  size_t work = 0;
  auto too_costly = [&](size_t p) { return work > 4 * (p - from) + 4096; };
  auto verify = [&](size_t p) {
    work += n;
    return match_equal_at(m, s + p) && bounds_hold(m, s, len, p);
  };
  size_t p = from;
#ifdef __SSE2__
  const __m128i want_first = _mm_set1_epi8(char(first));
  const __m128i want_second = _mm_set1_epi8(char(second));
  const __m128i below_a = _mm_set1_epi8('A' - 1), above_z = _mm_set1_epi8('Z' + 1);
  const __m128i case_bit = _mm_set1_epi8(0x20);
  auto fold = [&](__m128i x) {
    if (!m.ignore_case) return x;
    // Bytes 80h and up are negative here and so never taken for letters.
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(x, below_a), _mm_cmplt_epi8(x, above_z));
    return _mm_or_si128(x, _mm_and_si128(upper, case_bit));
  };
  // Sixteen places at a time, as long as the bytes both tests read and the
  // whole text at each place lie inside the range.
  while (p + 16 <= to && p + 16 + n - 1 <= len) {
    const __m128i a = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p)));
    const __m128i b = fold(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + m.anchor)));
    unsigned mask = unsigned(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(a, want_first), _mm_cmpeq_epi8(b, want_second))));
    while (mask != 0) {
      const size_t q = p + size_t(__builtin_ctz(mask));
      if (too_costly(q)) return find_linear(m, s, len, q, to);
      if (verify(q)) return q;
      mask &= mask - 1;
    }
    p += 16;
  }
#endif
  for (; p < to; ++p) {
    if (match_fold(s[p], m.ignore_case) != first ||
        match_fold(s[p + m.anchor], m.ignore_case) != second)
      continue;
    if (too_costly(p)) return find_linear(m, s, len, p, to);
    if (verify(p)) return p;
  }
  return SIZE_MAX;
}

bool match_text_holds_line_end(const MatchText& m) {
  return memchr(m.text, '\r', m.n) != nullptr || memchr(m.text, '\n', m.n) != nullptr;
}

MatchSpan Matcher::find_last(const uint8_t* s, size_t len, size_t before) const {
  MatchSpan last;
  for (size_t from = 0; from < before && from <= len;) {
    const MatchSpan m = find(s, len, from, before);
    if (!m.found()) break;
    last = m;
    from = next_from(m);
  }
  return last;
}

LiteralMatcher::LiteralMatcher() : LiteralMatcher("", 0, false, false) {}

LiteralMatcher::LiteralMatcher(const char* text, size_t n, bool ignore_case, bool whole_word) {
  match_prepare(&text_, text, n, ignore_case, whole_word);
  loose_ = text_;
  loose_.whole_word = false;
}

MatchSpan LiteralMatcher::find(const uint8_t* s, size_t len, size_t from, size_t to) const {
  const size_t p = match_find(text_, s, len, from, to);
  if (p == SIZE_MAX) return {};
  return {p, p + text_.n};
}

MatchRequired LiteralMatcher::required() const {
  if (text_.n == 0) return {true, nullptr, 0};
  return {true, &loose_, 1};
}

bool match_required_in(const MatchRequired& r, const uint8_t* s, size_t len, size_t from,
                       size_t to) {
  if (!r.known) return true;
  for (size_t i = 0; i < r.count; ++i) {
    const MatchText& t = r.any_of[i];
    if (t.n == 0) return true;
    if (match_text_holds_line_end(t)) continue;
    if (match_find(t, s, len, from, to) != SIZE_MAX) return true;
  }
  return false;
}

MatchSpan ByLinesMatcher::find(const uint8_t* s, size_t len, size_t from, size_t to) const {
  if (to > len + 1) to = len + 1;
  const MatchRequired r = line_.required();
  while (from < to && from <= len) {
    if (r.known) {
      // The next place of a literal every match holds: the lines before
      // its own hold no match.
      size_t next = SIZE_MAX;
      for (size_t i = 0; i < r.count; ++i) {
        if (match_text_length(r.any_of[i]) == 0) next = from;
        if (match_text_holds_line_end(r.any_of[i])) continue;
        const size_t p = match_find(r.any_of[i], s, len, from, next == SIZE_MAX ? len : next);
        if (p < next) next = p;
      }
      if (next == SIZE_MAX) return {};
      const void* feed = next > from ? memrchr(s + from, '\n', next - from) : nullptr;
      if (feed != nullptr) from = size_t(static_cast<const uint8_t*>(feed) - s) + 1;
      if (from >= to) return {};
    }
    // The matcher's own way past lines that cannot hold a match.
    const size_t next = line_.lines_from(s, len, from);
    if (next == SIZE_MAX) return {};
    if (next > from) {
      const void* feed = memrchr(s + from, '\n', next - from);
      if (feed != nullptr) from = size_t(static_cast<const uint8_t*>(feed) - s) + 1;
      if (from >= to) return {};
    }
    const void* before = from > 0 ? memrchr(s, '\n', from) : nullptr;
    const size_t start =
        before != nullptr ? size_t(static_cast<const uint8_t*>(before) - s) + 1 : 0;
    const void* feed = memchr(s + from, '\n', len - from);
    const size_t stop = feed != nullptr ? size_t(static_cast<const uint8_t*>(feed) - s) : len;
    // In a clean file's bytes every CR is part of a CR LF (the one before
    // the range's end too, whose line feed lies past it).
    const size_t end = stop > start && s[stop - 1] == '\r' ? stop - 1 : stop;
    const MatchSpan m = line_.find(s + start, end - start, from - start, to - start);
    if (m.found()) return {start + m.start, start + m.end};
    if (feed == nullptr) return {};
    from = stop + 1;
  }
  return {};
}
