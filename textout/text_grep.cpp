// --grep on the search's engine: files read ahead on worker threads, files
// proven free of the text passed over on their bytes alone, the others
// loaded as the viewer holds them and their lines matched.
#include "textout/text_grep.h"

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/regex_match.h"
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

// The lines of a clean file that hold a match, by matching the bytes the
// worker read as the pre-filter does; false if the file is not a clean one
// or the matcher cannot match bytes (nothing found then).
bool grep_clean(const Matcher& m, const KeptText& kept, const AheadFile& f, int16_t k,
                GrepFound found, const void* context, long* lines, GrepFileOut* out) {
  if (!m.finds_in_bytes()) return false;
  const TextShape& shape = f.shape;
  if (shape.dirty || !shape.done) return false;
  const auto* d = reinterpret_cast<const uint8_t*>(f.data);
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
    // Every line is one stored line: its number is its index.
    const int32_t at = int32_t(counted);
    if (found(context, {k, at, at, f.data + start, length}, out) != GREP_ON) return true;
    from = stop + 1;
  }
  if (shape.full) {
    // The marker after the last kept line, as the viewer holds it.
    const auto* marker = reinterpret_cast<const uint8_t*>(kept.marker);
    const size_t len = strlen(kept.marker);
    if (m.find(marker, len, 0, len + 1).found()) {
      ++*lines;
      found(context, {k, int32_t(kept.lines), int32_t(kept.lines), kept.marker, len}, out);
    }
  }
  return true;
}

// The hits of a clean file, found by the worker that read it.
struct GrepWork {
  const Matcher* matcher;
  const KeptText* kept;
  GrepFound found;
  const void* context;
};
struct Made {
  GrepFileOut out;
  long hits = 0;
};

void* grep_on_worker(const void* context, int16_t k, const AheadFile& f, size_t* bytes) {
  const GrepWork& w = *static_cast<const GrepWork*>(context);
  if (f.bytes == nullptr) return nullptr;
  Made* made = new (std::nothrow) Made;
  if (made == nullptr) return nullptr;
  if (!grep_clean(*w.matcher, *w.kept, f, k, w.found, w.context, &made->hits, &made->out)) {
    delete made;
    return nullptr;  // the search loads it
  }
  *bytes = sizeof(Made) + made->out.text.size();
  return made;
}

void release_made(void* made) { delete static_cast<Made*>(made); }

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

long grep_collection(const GrepQuery& query, GrepFound found, GrepDone done, void* context) {
  const int16_t files = window_table[WIN_FILES].count;
  if (files == 0) return 0;
  if (query.patterns.empty() && (query.text.empty() || query.text.size() > GREP_MAX_TEXT)) return 0;
  const std::unique_ptr<Matcher> matcher = grep_matcher(query);
  if (matcher == nullptr) return 0;
  const std::unique_ptr<char[][13]> names(new char[size_t(files)][13]);
  for (int16_t k = 0; k < files; ++k) file_line_name(k, names[k]);
  const KeptText kept = viewer_kept_text();
  const int threads = query.threads >= 0 ? query.threads : read_ahead_default_threads();
  // A matcher of lines (a pattern) is given the bytes of clean files line
  // by line, so that the workers find its hits too.
  const ByLinesMatcher by_lines(*matcher);
  const Matcher& in_bytes =
      matcher->finds_in_bytes() ? *matcher : static_cast<const Matcher&>(by_lines);
  const GrepWork on_worker{&in_bytes, &kept, found, context};
  const AheadWork work{grep_on_worker, release_made, &on_worker};
  const int16_t first = query.first_file < 0 ? int16_t(0) : query.first_file;
  const int16_t end = query.end_file < 0 || query.end_file > files ? files : query.end_file;
  if (first >= end) return 0;
  // Every file read: the read-ahead is given a pattern that every line
  // matches, and so proves no file free of matches. The lines without a
  // match are told on this thread: no hit is made on the workers.
  std::string no_error;
  const std::unique_ptr<Matcher> every =
      query.every.every_file ? make_regex_matcher("", 0, false, false, &no_error) : nullptr;
  const GrepFound other = query.every.other;
  read_ahead_start(every != nullptr ? *every : in_bytes, kept, names.get() + first, first, end,
                   threads, true, other == nullptr ? &work : nullptr);

  long lines = 0;
  const Window& viewer = window_table[WIN_VIEWER];
  bool stop = false;
  const int64_t wait = query.poll != nullptr ? 1'000'000 : 1'000'000'000;
  for (int16_t k = first; k < end && !stop; ++k) {
    if (query.poll != nullptr && !query.poll(context)) break;
    AheadFile f;
    while (!read_ahead_take(k, &f, monotonic_ns() + wait) && !stop)
      stop = query.poll != nullptr && !query.poll(context);
    if (stop) break;
    if (f.kind == AHEAD_MISSING) tell_unopened(query, k, names[k], context);
    if (f.kind == AHEAD_MISSING || f.kind == AHEAD_NONE) continue;
    if (f.made != nullptr) {
      Made* made = static_cast<Made*>(f.made);
      lines += made->hits;
      stop = made->hits > 0 && !done(context, k, &made->out);
      release_made(made);
      byte_source_close(f.bytes);
      continue;
    }
    // Any other file goes through the viewer loader, from the bytes read.
    if (!load_viewer_bytes(k, f.bytes)) continue;
    // A file the pre-filter could not judge whose stored lines cannot hold
    // a match: only the marker lines are left to look at.
    const bool absent = f.kind == AHEAD_UNSURE && !viewer_lines_may_contain(*matcher);
    GrepFileOut out;
    long hits = 0;
    for (int32_t i = 0; i < viewer.count; ++i) {
      const char* line = viewer.lines[i];
      // The damaged member's marker is no line of the file.
      if (!viewer_line_matched(line)) continue;
      const size_t len = size_t(viewer_line_length(i));  // a NUL may be text (whole files)
      const auto* s = reinterpret_cast<const uint8_t*>(line);
      const GrepHit hit{k, i, viewer_file_line(i), line, len};
      if ((absent && !is_viewer_marker(line)) || !matcher->find(s, len, 0, len + 1).found()) {
        if (other != nullptr && other(context, hit, &out) != GREP_ON) break;
        continue;
      }
      ++hits;
      if (found(context, hit, &out) != GREP_ON) break;
    }
    lines += hits;
    if (query.unread != nullptr && viewer_damaged()) query.unread(context, k, DAMAGED_MEMBER_TEXT);
    stop = (hits > 0 || other != nullptr) && !done(context, k, &out);
  }
  read_ahead_stop();
  return lines;
}

std::unique_ptr<Matcher> grep_matcher(const GrepQuery& query, std::string* error) {
  std::vector<std::string> patterns = query.patterns;
  if (patterns.empty()) patterns.push_back(query.text);
  // One literal the literal matcher holds is its; more of them, a longer
  // one or an empty one (which every line holds, as grep has it) are a
  // pattern of their bytes.
  if (!query.regex && patterns.size() == 1 && !patterns[0].empty() &&
      patterns[0].size() <= sizeof MatchText::text)
    return std::make_unique<LiteralMatcher>(patterns[0].data(), patterns[0].size(),
                                            query.ignore_case, query.whole_word);
  if (!query.regex)
    for (std::string& p : patterns) p = regex_quote(p.data(), p.size());
  std::string why;
  std::unique_ptr<Matcher> m =
      make_regex_matcher(patterns, query.ignore_case, query.whole_word, &why);
  if (m == nullptr && error != nullptr) *error = why;
  return m;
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
