#pragma once
// The text commands' standard output: texts of the collection as UTF-8
// when the locale's character set is UTF-8 (each byte as the screen shows
// it in code page 437, control bytes as their glyphs), else as the stored
// bytes, with the control bytes shown as less shows them when the stream
// is a terminal; grep's colours; one buffer, written in large pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Whether the locale (LC_ALL, LC_CTYPE, LANG) names the UTF-8 character set.
bool locale_is_utf8();

// How a text of the collection goes to a stream.
enum TextForm : uint8_t {
  FORM_STORED,  // the bytes as stored: a pipe or a file, outside UTF-8
  FORM_GLYPHS,  // a UTF-8 locale: every byte as its code page 437 glyph
  FORM_CARETS,  // a terminal outside UTF-8: 00h-1Fh and 7Fh as ^X (tab
                // kept), 80h-9Fh as <9B>, the rest as stored
};
TextForm text_form(bool utf8, bool terminal);
// The form for file descriptor fd in the locale in force.
TextForm stream_form(int fd);

// A text of the collection (code page 437) in a form.
std::string text_in_form(std::string_view text, TextForm form);
// A name of the collection (a file, a folder, an archive member) in a form,
// on one line: a newline in it is ^J even as stored.
std::string name_in_form(std::string_view name, TextForm form);
// A text in the locale's character set (a path as typed, a message that
// holds one) in a form, on one line: in UTF-8 its printable characters as
// they are and every other byte (controls, C1 included, and bytes that
// begin no character) as its glyph; otherwise as name_in_form.
std::string locale_text_in_form(std::string_view text, TextForm form);
// locale_text_in_form for standard error.
std::string err_form(std::string_view text);

// Starts the output in a form (stream_form(STDOUT_FILENO) for the
// commands, FORM_GLYPHS or FORM_STORED for a file or a test).
void out_begin(TextForm form);
// A text of the collection (code page 437), in the output's form.
void out_text(const char* text, size_t n);
void out_text(const char* text);
// A text of the collection as out_text would write it.
std::string out_form(std::string_view text);
// A name of the collection, a path as typed, in the output's form.
std::string out_name(std::string_view name);
std::string out_locale_text(std::string_view text);
// A text of the collection as out_text would write it, added to *to; may
// run on any thread once out_begin has.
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
