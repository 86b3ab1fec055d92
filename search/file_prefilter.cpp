// The pre-filter of a search: the shape of a file's lines and the proof that
// none of them holds the text.
#include "search/file_prefilter.h"

#include <cstdint>
#include <cstring>

#include "collection/byte_source.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A line feed at pos; true when the shape is done with it.
bool line_feed(TextShape* sh, const KeptText& kept, size_t pos) {
  if (pos - sh->line_start > kept.longest_raw) {
    sh->dirty = sh->done = true;
    return true;
  }
  sh->line_start = pos + 1;
  if (++sh->lines == kept.lines) {
    sh->full = sh->done = true;
    sh->end = pos;
    return true;
  }
  return false;
}

bool set_dirty(TextShape* sh) {
  sh->dirty = sh->done = true;
  return true;
}

// Ones in a 64-bit mask, without relying on a popcount instruction.
int ones(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((x * 0x0101010101010101ull) >> 56);
}

}  // namespace

void shape_feed(TextShape* sh, const KeptText& kept, const uint8_t* d, size_t size, bool at_end) {
  if (sh->done) return;
  size_t i = sh->scanned;
#ifdef __SSE2__
  const __m128i lf_byte = _mm_set1_epi8('\n'), cr_byte = _mm_set1_epi8('\r');
  const __m128i eof_byte = _mm_set1_epi8(0x1A), zero = _mm_setzero_si128();
  // 64 bytes at a time; one byte past them must be there, for a CR in the
  // last place.
  while (i + 65 <= size) {
    uint64_t lf = 0, cr = 0;
    __m128i bad = zero;
    for (int k = 0; k < 4; ++k) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 16 * k));
      const __m128i nul = kept.nul_in_text ? zero : _mm_cmpeq_epi8(x, zero);
      bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(x, eof_byte), nul));
      lf |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf_byte)))) << (16 * k);
      cr |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, cr_byte)))) << (16 * k);
    }
    if (_mm_movemask_epi8(bad) != 0 && set_dirty(sh)) return;
    if (cr != 0) {
      const uint64_t lf_next = (lf >> 1) | (d[i + 64] == '\n' ? 1ull << 63 : 0);
      if ((cr & ~lf_next) != 0 && set_dirty(sh)) return;
    }
    if (lf == 0) {
      if (i + 64 - sh->line_start > kept.longest_raw && set_dirty(sh)) return;
    } else {
      const int feeds = ones(lf);
      // A line that begins and ends among these bytes is shorter than 64.
      const size_t first = i + size_t(__builtin_ctzll(lf));
      if (first - sh->line_start > kept.longest_raw && set_dirty(sh)) return;
      if (sh->lines + feeds < kept.lines) {
        sh->line_start = i + size_t(63 - __builtin_clzll(lf)) + 1;
        sh->lines += feeds;
      } else {
        for (uint64_t m = lf; m != 0; m &= m - 1)
          if (line_feed(sh, kept, i + size_t(__builtin_ctzll(m)))) return;
      }
    }
    i += 64;
  }
#endif
  for (; i < size; ++i) {
    const uint8_t c = d[i];
    if ((c == 0 && !kept.nul_in_text) || c == 0x1A) {
      set_dirty(sh);
      return;
    }
    if (c == '\r') {
      if (i + 1 == size && !at_end) break;  // its next byte decides
      if (i + 1 == size || d[i + 1] != '\n') {
        set_dirty(sh);
        return;
      }
    } else if (c == '\n') {
      if (line_feed(sh, kept, i)) return;
      continue;
    }
    if (i + 1 - sh->line_start > kept.longest_raw) {
      set_dirty(sh);
      return;
    }
  }
  sh->scanned = i;
  if (at_end && i == size) {
    sh->done = true;
    sh->end = size;
    // A last line without its line feed is a stored line too: as the
    // 4095th it is followed by the marker.
    if (sh->lines == kept.lines - 1 && size != sh->line_start) sh->full = true;
  }
}

namespace {

// The longest of the required literals that a stored line can hold; 0 if
// there is none.
size_t longest_required(const MatchRequired& r) {
  size_t longest = 0;
  for (size_t i = 0; i < r.count; ++i) {
    const MatchText& t = r.any_of[i];
    if (!match_text_holds_line_end(t) && match_text_length(t) > longest)
      longest = match_text_length(t);
  }
  return longest;
}

}  // namespace

PrefilterVerdict prefilter_feed(Prefilter* p, const KeptText& kept, const Matcher& m,
                                const uint8_t* data, size_t size, bool at_end) {
  TextShape& sh = p->shape;
  shape_feed(&sh, kept, data, size, at_end);
  if (sh.dirty) return PREFILTER_UNSURE;
  // A matcher that cannot match the bytes: only what every match must
  // contain can tell, and only that no match is there.
  const bool exact = m.finds_in_bytes();
  const MatchRequired required = m.required();
  if (!exact && !required.known) return PREFILTER_UNSURE;
  // The bytes known to be clean and kept; a place is tried once the byte
  // after the longest match there is known too (or there is none).
  const size_t known = sh.done ? sh.end : sh.scanned;
  const size_t reach = exact ? m.longest_match() : longest_required(required);
  const size_t to = sh.done ? known : (known > reach ? known - reach : 0);
  if (to > p->searched) {
    if (exact) {
      if (m.find(data, known, p->searched, to).found()) return PREFILTER_MATCH;
    } else if (match_required_in(required, data, known, p->searched, to)) {
      return PREFILTER_UNSURE;
    }
    p->searched = to;
  }
  if (!sh.done) return PREFILTER_MORE;
  // The marker after the last kept line is searched like a line.
  if (sh.full) {
    const auto* marker = reinterpret_cast<const uint8_t*>(kept.marker);
    const size_t len = strlen(kept.marker);
    if (m.find(marker, len, 0, len + 1).found()) return PREFILTER_MATCH;
  }
  return PREFILTER_NONE;
}

PrefilterVerdict prefilter_loose(ByteSource* source, const KeptText& kept, const Matcher& m,
                                 char* buffer, size_t size, const std::atomic<bool>& stop) {
  const MatchRequired required = m.required();
  if (!required.known) return PREFILTER_UNSURE;
  // The longest literal a stored line can hold, less one: a match may begin
  // in the bytes of the last read.
  const size_t longest = longest_required(required);
  if (longest == 0) return PREFILTER_NONE;
  const size_t overlap = longest - 1;
  // Whether a file this long has the marker is not known here.
  const auto* marker = reinterpret_cast<const uint8_t*>(kept.marker);
  const size_t marker_len = strlen(kept.marker);
  if (match_required_in(required, marker, marker_len, 0, marker_len)) return PREFILTER_UNSURE;
  auto* hay = reinterpret_cast<uint8_t*>(buffer);
  size_t have = 0;
  // The viewer keeps at most kept.lines lines, each of at most
  // longest_raw + 1 characters and its line feed, and a CR takes no room:
  // every stored line lies within the first KEPT_BYTES bytes once the CRs are
  // dropped, so none after them can matter however long the file is.
  // (Without a limit on lines or their length, all of them.)
  const uint64_t per_line = kept.longest_raw > UINT32_MAX ? UINT64_MAX : kept.longest_raw + 2;
  const uint64_t lines = kept.lines > 0 ? uint64_t(kept.lines) : 0;
  const uint64_t KEPT_BYTES =
      lines != 0 && per_line > UINT64_MAX / lines ? UINT64_MAX : lines * per_line;
  uint64_t taken = 0;  // bytes kept so far, CRs dropped
  for (;;) {
    if (stop.load(std::memory_order_relaxed)) return PREFILTER_UNSURE;
    if (have > overlap) {
      memmove(hay, hay + have - overlap, overlap);
      have = overlap;
    }
    const long got = byte_source_read(source, buffer + have, size - have);
    if (got == BYTE_SOURCE_DAMAGED) return PREFILTER_UNSURE;  // the loader adds a marker line
    if (got <= 0) return PREFILTER_NONE;
    const uint8_t* in = hay + have;
    const void* eof = memchr(in, 0x1A, size_t(got));
    const size_t n = eof != nullptr ? size_t(static_cast<const uint8_t*>(eof) - in) : size_t(got);
    size_t out = have;
    for (size_t i = 0; i < n && taken < KEPT_BYTES; ++i) {
      if (in[i] == '\r') continue;
      hay[out++] = in[i];
      ++taken;
    }
    if (match_required_in(required, hay, out, 0, out)) return PREFILTER_UNSURE;
    if (eof != nullptr || taken >= KEPT_BYTES) return PREFILTER_NONE;
    have = out;
  }
}

size_t prefilter_needed_from(const Prefilter& p) {
  // The shape may still need a CR's place; a match starting at searched
  // needs the byte before it.
  size_t from = p.shape.scanned;
  const size_t before = p.searched > 0 ? p.searched - 1 : 0;
  return before < from ? before : from;
}

void prefilter_drop(Prefilter* p, size_t by) {
  // line_start may lie before the buffer: offsets from it stay right in
  // unsigned arithmetic.
  p->shape.scanned -= by;
  p->shape.line_start -= by;
  p->searched -= by;
}
