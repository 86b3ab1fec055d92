// The pre-filter of a search: the shape of a file's lines and the proof that
// none of them holds the text.
#include "search/file_prefilter.h"

#include <cstdint>
#include <cstring>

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

// The text ends before pos: the file's end, or a Ctrl-Z.
void end_at(TextShape* sh, const KeptText& kept, size_t pos) {
  sh->scanned = pos;
  sh->done = true;
  sh->end = pos;
  // A last line without its line feed is a stored line too: as the
  // 4095th it is followed by the marker.
  if (sh->lines == kept.lines - 1 && pos != sh->line_start) sh->full = true;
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
    if (_mm_movemask_epi8(bad) != 0) break;  // the byte by byte loop tells a NUL from a Ctrl-Z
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
    if (c == 0x1A) {
      end_at(sh, kept, i);
      return;
    }
    if (c == 0 && !kept.nul_in_text) {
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
  if (at_end && i == size) end_at(sh, kept, size);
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
  // A last line without its line feed may hold an empty match at its end.
  const size_t last = known > 0 && data[known - 1] != '\n' ? known + 1 : known;
  const size_t to = sh.done ? last : (known > reach ? known - reach : 0);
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

PrefilterVerdict loose_start(const KeptText& kept, const Matcher& m) {
  const MatchRequired required = m.required();
  if (!required.known) return PREFILTER_UNSURE;
  if (longest_required(required) == 0) return PREFILTER_NONE;
  const auto* marker = reinterpret_cast<const uint8_t*>(kept.marker);
  const size_t len = strlen(kept.marker);
  return match_required_in(required, marker, len, 0, len) ? PREFILTER_UNSURE : PREFILTER_MORE;
}

void loose_feed(LooseLook* look, const KeptText& kept, const Matcher& m, const uint8_t* data,
                size_t size, uint8_t* scratch, size_t scratch_size) {
  const MatchRequired required = m.required();
  // The longest literal a stored line can hold, less one: a match may begin
  // in the bytes taken before.
  const size_t overlap = longest_required(required) - 1;
  // The viewer keeps at most kept.lines lines, each of at most
  // longest_raw + 1 characters and its line feed, and a CR takes no room:
  // every stored line lies within the first KEPT_BYTES bytes once the CRs are
  // dropped, so none after them can matter however long the file is.
  // (Without a limit on lines or their length, all of them.)
  const uint64_t per_line = kept.longest_raw > UINT32_MAX ? UINT64_MAX : kept.longest_raw + 2;
  const uint64_t lines = kept.lines > 0 ? uint64_t(kept.lines) : 0;
  const uint64_t KEPT_BYTES =
      lines != 0 && per_line > UINT64_MAX / lines ? UINT64_MAX : lines * per_line;
  while (!look->found && !look->reach && look->fed < size) {
    if (look->carried > overlap) {
      memmove(scratch, scratch + look->carried - overlap, overlap);
      look->carried = overlap;
    }
    const uint8_t* in = data + look->fed;
    size_t n = size - look->fed;
    if (n > scratch_size - look->carried) n = scratch_size - look->carried;
    const void* eof = memchr(in, 0x1A, n);
    if (eof != nullptr) n = size_t(static_cast<const uint8_t*>(eof) - in);
    size_t out = look->carried, i = 0;
    for (; i < n && look->taken < KEPT_BYTES; ++i) {
      if (in[i] == '\r') continue;
      scratch[out++] = in[i];
      ++look->taken;
    }
    look->fed += i;
    look->reach = eof != nullptr || look->taken >= KEPT_BYTES;
    look->found = match_required_in(required, scratch, out, 0, out);
    look->carried = out;
  }
}
