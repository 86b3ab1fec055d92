// The pre-filter of a search: the shape of a file's lines and the proof that
// none of them holds the text.
#include "index/file_prefilter.h"

#include <cstring>

#include "index/viewer_loader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The viewer keeps 4095 lines; a raw line of up to 254 bytes (a CR included)
// is always one stored line.
constexpr int KEPT_LINES = 4095;
constexpr size_t LONGEST_LINE = 254;

// A line feed at pos; true when the shape is done with it.
bool line_feed(TextShape* sh, size_t pos) {
  if (pos - sh->line_start > LONGEST_LINE) {
    sh->dirty = sh->done = true;
    return true;
  }
  sh->line_start = pos + 1;
  if (++sh->lines == KEPT_LINES) {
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

}  // namespace

void shape_feed(TextShape* sh, const uint8_t* d, size_t size, bool at_end) {
  if (sh->done) return;
  size_t i = sh->scanned;
#ifdef __SSE2__
  const __m128i lf_byte = _mm_set1_epi8('\n'), cr_byte = _mm_set1_epi8('\r');
  const __m128i eof_byte = _mm_set1_epi8(0x1A), zero = _mm_setzero_si128();
  // One byte past the block must be there, for a CR in its last place.
  while (i + 17 <= size) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const unsigned bad = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(x, eof_byte), _mm_cmpeq_epi8(x, zero))));
    if (bad != 0 && set_dirty(sh)) return;
    const unsigned lf = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf_byte)));
    const unsigned cr = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, cr_byte)));
    if (cr != 0) {
      const unsigned lf_next = (lf >> 1) | (d[i + 16] == '\n' ? 0x8000u : 0u);
      if ((cr & ~lf_next) != 0 && set_dirty(sh)) return;
    }
    if (lf == 0) {
      if (i + 16 - sh->line_start > LONGEST_LINE + 1 && set_dirty(sh)) return;
    } else if (sh->lines + __builtin_popcount(lf) < KEPT_LINES) {
      // Lines that both begin and end in the block are shorter than it.
      const size_t first = i + size_t(__builtin_ctz(lf));
      if (first - sh->line_start > LONGEST_LINE && set_dirty(sh)) return;
      sh->line_start = i + size_t(31 - __builtin_clz(lf)) + 1;
      sh->lines += __builtin_popcount(lf);
    } else {
      for (unsigned m = lf; m != 0; m &= m - 1)
        if (line_feed(sh, i + size_t(__builtin_ctz(m)))) return;
    }
    i += 16;
  }
#endif
  for (; i < size; ++i) {
    const uint8_t c = d[i];
    if (c == 0 || c == 0x1A) {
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
      if (line_feed(sh, i)) return;
      continue;
    }
    if (i + 1 - sh->line_start > LONGEST_LINE) {
      set_dirty(sh);
      return;
    }
  }
  sh->scanned = i;
  if (at_end && i == size) {
    sh->done = true;
    sh->end = size;
  }
}

PrefilterVerdict prefilter_verdict(const TextShape& shape, const MatchText& text,
                                   const uint8_t* data, const std::atomic<bool>* stop) {
  if (shape.dirty || !shape.done) return PREFILTER_UNSURE;
  // The marker after the last kept line is searched like a line.
  if (shape.full) {
    const auto* marker = reinterpret_cast<const uint8_t*>(truncated_marker);
    const size_t len = strlen(truncated_marker);
    if (match_find(text, marker, len, 0, len) != SIZE_MAX) return PREFILTER_MATCH;
  }
  // A stored line never holds a CR or a line feed.
  if (memchr(text.text, '\r', text.n) != nullptr || memchr(text.text, '\n', text.n) != nullptr)
    return PREFILTER_NONE;
  constexpr size_t PIECE = 256 * 1024;
  for (size_t from = 0; from < shape.end; from += PIECE) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return PREFILTER_UNSURE;
    const size_t to = shape.end - from > PIECE ? from + PIECE : shape.end;
    if (match_find(text, data, shape.end, from, to) != SIZE_MAX) return PREFILTER_MATCH;
  }
  return PREFILTER_NONE;
}
