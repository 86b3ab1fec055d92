// Buffered standard output with the code page 437 mapping of the screen.
#include "textout/text_output.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/cp437.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

bool out_to_buffer_for_test = false;

namespace {

constexpr size_t OUT_SIZE = 64 * 1024;

struct Utf8Glyph {
  uint8_t len;
  char bytes[4];
};

struct Output {
  bool utf8 = false;
  bool failed = false;
  size_t used = 0;
  Utf8Glyph glyphs[256];
  char buffer[OUT_SIZE];
  std::string test_copy;
};
Output out;

void write_out(const char* data, size_t n) {
  if (out_to_buffer_for_test) {
    out.test_copy.append(data, n);
    return;
  }
  while (n > 0 && !out.failed) {
    const ssize_t put = write(STDOUT_FILENO, data, n);
    if (put > 0) {
      data += put;
      n -= size_t(put);
    } else if (put < 0 && errno != EINTR) {
      fprintf(stderr, "brevadok: write error: %s\n", strerror(errno));
      out.failed = true;
    }
  }
}

void put(const char* data, size_t n) {
  if (out.used + n > OUT_SIZE) {
    write_out(out.buffer, out.used);
    out.used = 0;
    if (n > OUT_SIZE) {
      write_out(data, n);
      return;
    }
  }
  memcpy(out.buffer + out.used, data, n);
  out.used += n;
}

bool printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

// The printable ASCII bytes at the start of text[0, n).
size_t printable_run(const char* text, size_t n) {
  size_t i = 0;
#ifdef __SSE2__
  // Bytes below 0x20 or from 0x80 up are below 0x20 as signed bytes.
  const __m128i low = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F);
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const int odd = _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(x, low), _mm_cmpeq_epi8(x, del)));
    if (odd != 0) return i + size_t(__builtin_ctz(unsigned(odd)));
  }
#endif
  while (i < n && printable(uint8_t(text[i]))) ++i;
  return i;
}

}  // namespace

bool out_failed() { return out.failed; }

bool locale_is_utf8() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (loc == locale_t(0)) return false;
  const bool utf8 = strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
  freelocale(loc);
  return utf8;
}

void out_begin(bool utf8) {
  out.utf8 = utf8;
  out.failed = false;
  out.used = 0;
  out.test_copy.clear();
  for (int b = 0; b < 256; ++b) {
    Utf8Glyph& g = out.glyphs[b];
    g.len = uint8_t(pc::encode_utf8(pc::cp437_shown(uint8_t(b)), g.bytes));
  }
}

void out_text(const char* text, size_t n) {
  if (!out.utf8) {
    put(text, n);
    return;
  }
  // Where the buffer has room for every byte as its longest glyph, the
  // text goes straight into it.
  if (out.used + 3 * n + 1 <= OUT_SIZE) {  // + 1: each glyph is copied as 4 bytes
    char* to = out.buffer + out.used;
    size_t i = 0;
    while (i < n) {
      size_t run = printable_run(text + i, n - i);
      memcpy(to, text + i, run);
      to += run;
      i += run;
      for (; i < n && !printable(uint8_t(text[i])); ++i) {
        const Utf8Glyph& g = out.glyphs[uint8_t(text[i])];
        memcpy(to, g.bytes, 4);  // only len of them count
        to += g.len;
      }
    }
    out.used = size_t(to - out.buffer);
    return;
  }
  // Runs of printable ASCII go out as they are; every other byte as its glyph.
  size_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = uint8_t(text[i]);
    if (c >= 0x20 && c < 0x7F) continue;
    put(text + run, i - run);
    put(out.glyphs[c].bytes, out.glyphs[c].len);
    run = i + 1;
  }
  put(text + run, n - run);
}

void out_text(const char* text) { out_text(text, strlen(text)); }

std::string out_form(std::string_view text) {
  std::string s;
  out_form_append(&s, text.data(), text.size());
  return s;
}

void out_form_append(std::string* to, const char* text, size_t n) {
  if (!out.utf8) {
    to->append(text, n);
    return;
  }
  for (size_t i = 0; i < n;) {
    const size_t run = printable_run(text + i, n - i);
    to->append(text + i, run);
    for (i += run; i < n && !printable(uint8_t(text[i])); ++i) {
      const Utf8Glyph& g = out.glyphs[uint8_t(text[i])];
      to->append(g.bytes, g.len);
    }
  }
}

void out_bytes(const char* bytes, size_t n) { put(bytes, n); }

void out_bytes(const char* bytes) { put(bytes, strlen(bytes)); }

bool out_flush() {
  write_out(out.buffer, out.used);
  out.used = 0;
  return !out.failed;
}

std::string out_take_for_test() {
  out_flush();
  std::string s;
  s.swap(out.test_copy);
  return s;
}

namespace {

// One UTF-8 character at s[0 .. n), its code point and length; 0 if the
// bytes begin none (overlong forms and surrogates included).
size_t decode_utf8(const uint8_t* s, size_t n, char32_t* cp) {
  const uint8_t c = s[0];
  size_t len;
  char32_t v, min;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2, v = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, v = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, v = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (len > n) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    v = (v << 6) | (s[i] & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

}  // namespace

bool typed_to_cp437(const std::string& typed, std::string* bytes, bool utf8) {
  bytes->clear();
  if (!utf8) {
    *bytes = typed;
    return true;
  }
  const auto* s = reinterpret_cast<const uint8_t*>(typed.data());
  for (size_t i = 0; i < typed.size();) {
    char32_t cp;
    const size_t len = decode_utf8(s + i, typed.size() - i, &cp);
    if (len == 0) {
      bytes->push_back(char(s[i]));
      ++i;
      continue;
    }
    const int b = cp < 0x80 ? int(cp) : pc::unicode_to_cp437(cp);
    if (b < 0) return false;
    bytes->push_back(char(b));
    i += len;
  }
  return true;
}
