// --grep on the search's engine: files read ahead on worker threads, files
// proven free of the text passed over on their bytes alone, the others
// loaded as the viewer holds them and their lines matched.
#include "textout/text_grep.h"

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/text_match.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "search/file_prefilter.h"
#include "search/read_ahead.h"
#include "textout/text_source.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

int64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Line feeds in d[from, to).
size_t line_feeds(const uint8_t* d, size_t from, size_t to) {
  size_t n = 0;
  size_t i = from;
#ifdef __SSE2__
  // Each line feed subtracts -1 from its byte lane; the lanes are summed
  // before any of them can reach 255.
  const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  while (i + 16 <= to) {
    __m128i lanes = zero;
    for (int round = 0; round < 255 && i + 16 <= to; ++round, i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(x, lf));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    n += size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < to; ++i) n += d[i] == '\n';
  return n;
}

// The bytes a worker read of a file that matched, now the caller's.
struct Whole {
  char data[64 * 1024];
  size_t size;
};

// The lines of a clean file (all its bytes in w) that hold a match, by
// matching its bytes as the pre-filter does; false if the file is not a
// clean one or the matcher cannot match bytes (nothing found then).
bool grep_clean(const Matcher& m, const KeptText& kept, const Whole& w, int16_t k, GrepFound found,
                void* context, long* lines) {
  if (!m.finds_in_bytes()) return false;
  const auto* d = reinterpret_cast<const uint8_t*>(w.data);
  TextShape shape;
  shape_feed(&shape, kept, d, w.size, true);
  if (shape.dirty || !shape.done) return false;
  const size_t end = shape.end;
  size_t counted = 0;  // the line feeds before counted_to
  size_t counted_to = 0;
  for (size_t from = 0; from < end;) {
    const MatchSpan match = m.find(d, end, from, end);
    if (!match.found()) break;
    const size_t p = match.start;
    counted += line_feeds(d, counted_to, p);
    counted_to = p;
    // 'from' is always where a line begins.
    const void* before = memrchr(d + from, '\n', p - from);
    const size_t start =
        before != nullptr ? size_t(static_cast<const uint8_t*>(before) - d) + 1 : from;
    const void* after = memchr(d + p, '\n', end - p);
    const size_t stop = after != nullptr ? size_t(static_cast<const uint8_t*>(after) - d) : end;
    size_t length = stop - start;
    if (length > 0 && d[start + length - 1] == '\r') --length;
    ++*lines;
    if (!found(context, k, int32_t(counted), w.data + start, length)) return true;
    from = stop + 1;
  }
  if (shape.full) {
    // The marker after the last kept line, as the viewer holds it.
    const auto* marker = reinterpret_cast<const uint8_t*>(kept.marker);
    const size_t len = strlen(kept.marker);
    if (m.find(marker, len, 0, len + 1).found()) {
      ++*lines;
      found(context, k, int32_t(kept.lines), kept.marker, len);
    }
  }
  return true;
}

// A file the read-ahead could not open: told when it is there but cannot
// be read (a missing file is passed over, as the viewer shows it missing).
void tell_unopened(const GrepQuery& query, int16_t k, const char* name, void* context) {
  if (query.unread == nullptr) return;
  SourceFound found;
  ByteSource* source = open_source_found(name, &found);
  if (source != nullptr) {
    byte_source_close(source);
    return;
  }
  if (found.miss == SOURCE_UNREADABLE) query.unread(context, k, source_miss_text(found));
}

}  // namespace

long grep_collection(const GrepQuery& query, GrepFound found, void* context) {
  const int16_t files = window_table[WIN_FILES].count;
  if (files == 0 || query.text.empty() || query.text.size() > GREP_MAX_TEXT) return 0;
  const std::unique_ptr<Matcher> matcher = grep_matcher(query);
  const std::unique_ptr<char[][13]> names(new char[size_t(files)][13]);
  for (int16_t k = 0; k < files; ++k) file_line_name(k, names[k]);
  const KeptText kept = viewer_kept_text();
  const int threads = query.threads >= 0 ? query.threads : read_ahead_default_threads();
  read_ahead_start(*matcher, kept, names.get(), 0, files, threads, true);

  long lines = 0;
  const Window& viewer = window_table[WIN_VIEWER];
  const std::unique_ptr<Whole> whole(new Whole);
  for (int16_t k = 0; k < files; ++k) {
    AheadFile f;
    while (!read_ahead_take(k, &f, monotonic_ns() + 1'000'000'000)) {
    }
    if (f.kind == AHEAD_MISSING) tell_unopened(query, k, names[k], context);
    if (f.kind == AHEAD_MISSING || f.kind == AHEAD_NONE) continue;
    if (f.kind == AHEAD_MATCH && f.bytes != nullptr) {
      // All of the file, as read: at most the worker's buffer.
      whole->size = 0;
      long got;
      while (whole->size < sizeof whole->data &&
             (got = byte_source_read(f.bytes, whole->data + whole->size,
                                     sizeof whole->data - whole->size)) > 0)
        whole->size += size_t(got);
      if (grep_clean(*matcher, kept, *whole, k, found, context, &lines)) {
        byte_source_close(f.bytes);
        continue;
      }
      // Not a clean one after all: the viewer loader reads it as it was read.
      char* copy = static_cast<char*>(malloc(whole->size > 0 ? whole->size : 1));
      if (copy != nullptr) memcpy(copy, whole->data, whole->size);
      byte_source_close(f.bytes);
      f.bytes = copy != nullptr ? byte_source_from_memory(copy, whole->size) : nullptr;
    }
    if (!load_viewer_bytes(k, f.bytes)) continue;
    // A file the pre-filter could not judge whose stored lines cannot hold
    // a match: only the marker lines are left to look at.
    const bool absent = f.kind == AHEAD_UNSURE && !viewer_lines_may_contain(*matcher);
    for (int32_t i = 0; i < viewer.count; ++i) {
      const char* line = viewer.lines[i];
      if ((absent && !is_viewer_marker(line)) || !viewer_line_matched(line)) continue;
      const size_t len = size_t(viewer_line_length(i));  // a NUL may be text (whole files)
      const auto* s = reinterpret_cast<const uint8_t*>(line);
      if (!matcher->find(s, len, 0, len + 1).found()) continue;
      ++lines;
      if (!found(context, k, i, line, len)) break;
    }
    if (query.unread != nullptr && viewer_damaged()) query.unread(context, k, DAMAGED_MEMBER_TEXT);
  }
  read_ahead_stop();
  return lines;
}

std::unique_ptr<Matcher> grep_matcher(const GrepQuery& query) {
  return std::make_unique<LiteralMatcher>(query.text.data(), query.text.size(), query.ignore_case,
                                          query.whole_word);
}

void grep_match_spans(const Matcher& m, const char* line, size_t length,
                      void (*at)(void* context, MatchSpan span), void* context) {
  const auto* s = reinterpret_cast<const uint8_t*>(line);
  for (size_t from = 0; from <= length;) {
    const MatchSpan match = m.find(s, length, from, length + 1);
    if (!match.found()) return;
    at(context, match);
    from = m.next_from(match);
  }
}
