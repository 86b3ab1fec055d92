// Formatted text placed at a column or centred between two columns.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "screen/screen.h"

namespace {

// vsnprintf cuts a longer text at 511 characters.
__attribute__((format(printf, 2, 0))) void format_text(char (&buf)[SCR_PRINT_MAX],
                                                       const char* format, va_list args) {
  std::vsnprintf(buf, sizeof buf, format, args);
}

// A text that does not fit starts at left and runs on past right.
uint8_t centred_column(uint8_t left, uint8_t right, const char* text) {
  const int width = int(right) - int(left) + 1;
  const int length = int(std::strlen(text));
  if (length < width) return uint8_t(left + (width - length) / 2);
  return left;
}

}  // namespace

void scr_print_at(uint8_t col, uint8_t row, const char* format, ...) {
  char buf[SCR_PRINT_MAX];
  va_list args;
  va_start(args, format);
  format_text(buf, format, args);
  va_end(args);
  scr_write(col, row, buf);
}

void scr_print_at_attr(uint8_t col, uint8_t row, uint8_t attr, const char* format, ...) {
  char buf[SCR_PRINT_MAX];
  va_list args;
  va_start(args, format);
  format_text(buf, format, args);
  va_end(args);
  scr_write_attr(col, row, attr, buf);
}

void scr_print_centred(uint8_t row, const char* format, ...) {
  char buf[SCR_PRINT_MAX];
  va_list args;
  va_start(args, format);
  format_text(buf, format, args);
  va_end(args);
  scr_write(centred_column(1, scr_cols(), buf), row, buf);
}

void scr_print_centred_attr(uint8_t row, uint8_t attr, const char* format, ...) {
  char buf[SCR_PRINT_MAX];
  va_list args;
  va_start(args, format);
  format_text(buf, format, args);
  va_end(args);
  scr_write_attr(centred_column(1, scr_cols(), buf), row, attr, buf);
}

void scr_print_between(uint8_t left, uint8_t right, uint8_t row, const char* format, ...) {
  char buf[SCR_PRINT_MAX];
  va_list args;
  va_start(args, format);
  format_text(buf, format, args);
  va_end(args);
  scr_write(centred_column(left, right, buf), row, buf);
}

void scr_print_between_attr(uint8_t left, uint8_t right, uint8_t row, uint8_t attr,
                            const char* format, ...) {
  char buf[SCR_PRINT_MAX];
  va_list args;
  va_start(args, format);
  format_text(buf, format, args);
  va_end(args);
  scr_write_attr(centred_column(left, right, buf), row, attr, buf);
}
