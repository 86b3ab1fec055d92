#pragma once
// The text commands' standard output: texts of the collection as UTF-8
// when the locale's character set is UTF-8 (each byte as the screen shows
// it in code page 437, control bytes as their glyphs), else as the stored
// bytes; grep's colours; one buffer, written in large pieces.
#include <cstddef>
#include <string>
#include <string_view>

// Whether the locale (LC_ALL, LC_CTYPE, LANG) names the UTF-8 character set.
bool locale_is_utf8();

// Starts the output; utf8 as locale_is_utf8 gives it, or as a test wants.
void out_begin(bool utf8);
// A text of the collection (code page 437), mapped as the locale wants.
void out_text(const char* text, size_t n);
void out_text(const char* text);
// A text of the collection as out_text would write it.
std::string out_form(std::string_view text);
// The same added to *to; may run on any thread once out_begin has.
void out_form_append(std::string* to, const char* text, size_t n);
// Bytes that go out unchanged (numbers, separators, colours, --raw).
void out_bytes(const char* bytes, size_t n);
void out_bytes(const char* bytes);
// Writes what is buffered; false (with a message on standard error) if
// standard output cannot take it. After a failure nothing more is written.
bool out_flush();
// Whether a write has failed (its message given): nothing more goes out.
bool out_failed();
// The buffered output, instead of writing it, for tests; empties it.
std::string out_take_for_test();
extern bool out_to_buffer_for_test;

// A text typed on the command line (in the locale's character set) as the
// bytes of code page 437 the collection holds: in a UTF-8 locale each
// character with a glyph in code page 437 becomes that byte, and a byte
// that begins no valid UTF-8 character stays as it is; otherwise the bytes
// as they are. False if a character has no glyph in code page 437.
bool typed_to_cp437(const std::string& typed, std::string* bytes, bool utf8);
