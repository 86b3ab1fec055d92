// Buffered standard output with the code page 437 mapping of the screen.
#include "textout/text_output.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/cp437.h"

bool out_to_buffer_for_test = false;

namespace {

constexpr size_t OUT_SIZE = 64 * 1024;

// One byte as a form shows it: plain bytes go out as they are, in runs.
struct Shown {
  bool plain;
  uint8_t len;
  char bytes[4];
};
struct FormTable {
  Shown bytes[256];
};

Shown shown_in(uint8_t b, TextForm form) {
  Shown s{true, 1, {char(b)}};
  switch (form) {
    case FORM_STORED: break;
    case FORM_GLYPHS:
      s.plain = b >= 0x20 && b < 0x7F;
      s.len = uint8_t(pc::encode_utf8(pc::cp437_shown(b), s.bytes));
      break;
    case FORM_CARETS:
      if ((b < 0x20 && b != '\t') || b == 0x7F) {
        s = Shown{false, 2, {'^', char(b ^ 0x40)}};
      } else if (b >= 0x80 && b < 0xA0) {
        static const char hex[] = "0123456789ABCDEF";
        s = Shown{false, 4, {'<', hex[b >> 4], hex[b & 15], '>'}};
      }
      break;
  }
  return s;
}

const FormTable& table_of(TextForm form) {
  static const FormTable* const tables = [] {
    static FormTable t[3];
    for (int f = 0; f < 3; ++f)
      for (int b = 0; b < 256; ++b) t[f].bytes[b] = shown_in(uint8_t(b), TextForm(f));
    return t;
  }();
  return tables[form];
}

struct Output {
  TextForm form = FORM_STORED;
  bool failed = false;
  size_t used = 0;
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

// A newline kept on the line it is part of, where the form keeps it.
void one_line(std::string* s, TextForm form) {
  if (form != FORM_STORED) return;
  for (size_t at = 0; (at = s->find('\n', at)) != std::string::npos; at += 2)
    s->replace(at, 1, "^J");
}

size_t decode_utf8(const uint8_t* s, size_t n, char32_t* cp);

// A text in a form added to *to, its plain bytes in runs.
void text_in_form_append(std::string* to, const char* text, size_t n, TextForm form) {
  if (form == FORM_STORED) {
    to->append(text, n);
    return;
  }
  const FormTable& table = table_of(form);
  size_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    const Shown& g = table.bytes[uint8_t(text[i])];
    if (g.plain) continue;
    to->append(text + run, i - run);
    to->append(g.bytes, g.len);
    run = i + 1;
  }
  to->append(text + run, n - run);
}

}  // namespace

bool locale_is_utf8() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (loc == locale_t(0)) return false;
  const bool utf8 = strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
  freelocale(loc);
  return utf8;
}

TextForm text_form(bool utf8, bool terminal) {
  return utf8 ? FORM_GLYPHS : terminal ? FORM_CARETS : FORM_STORED;
}

TextForm stream_form(int fd) { return text_form(locale_is_utf8(), isatty(fd) == 1); }

std::string text_in_form(std::string_view text, TextForm form) {
  std::string s;
  s.reserve(text.size());
  text_in_form_append(&s, text.data(), text.size(), form);
  return s;
}

std::string name_in_form(std::string_view name, TextForm form) {
  std::string s = text_in_form(name, form);
  one_line(&s, form);
  return s;
}

std::string locale_text_in_form(std::string_view text, TextForm form) {
  if (form != FORM_GLYPHS) return name_in_form(text, form);
  const FormTable& table = table_of(form);
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    size_t len = decode_utf8(s + i, text.size() - i, &cp);
    const bool printable = len > 0 && cp >= 0x20 && cp != 0x7F && (cp < 0x80 || cp >= 0xA0);
    if (printable) {
      shown.append(text.data() + i, len);
    } else {
      if (len == 0) len = 1;
      for (size_t k = i; k < i + len; ++k)
        shown.append(table.bytes[s[k]].bytes, table.bytes[s[k]].len);
    }
    i += len;
  }
  return shown;
}

std::string err_form(std::string_view text) {
  return locale_text_in_form(text, stream_form(STDERR_FILENO));
}

void out_begin(TextForm form) {
  out.form = form;
  out.failed = false;
  out.used = 0;
  out.test_copy.clear();
}

void out_text(const char* text, size_t n) {
  if (out.form == FORM_STORED) {
    put(text, n);
    return;
  }
  // Runs of plain bytes go out as they are; every other byte as the form
  // shows it.
  const FormTable& table = table_of(out.form);
  size_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    const Shown& g = table.bytes[uint8_t(text[i])];
    if (g.plain) continue;
    put(text + run, i - run);
    put(g.bytes, g.len);
    run = i + 1;
  }
  put(text + run, n - run);
}

void out_text(const char* text) { out_text(text, strlen(text)); }

std::string out_form(std::string_view text) { return text_in_form(text, out.form); }

void out_form_append(std::string* to, const char* text, size_t n) {
  text_in_form_append(to, text, n, out.form);
}

std::string out_name(std::string_view name) { return name_in_form(name, out.form); }

std::string out_locale_text(std::string_view text) { return locale_text_in_form(text, out.form); }

void out_bytes(const char* bytes, size_t n) { put(bytes, n); }

void out_bytes(const char* bytes) { put(bytes, strlen(bytes)); }

bool out_failed() { return out.failed; }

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
