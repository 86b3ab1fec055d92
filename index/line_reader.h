#pragma once
// Reading text files with DOS text-mode semantics: every CR is dropped, a
// Ctrl-Z ends the file, a read error counts as the end of the file (damage is
// remembered: text_damaged). Reads go through a buffer, never a system call per character.
#include <cstdint>

extern char line_buffer[256];

struct TextFile;
struct ByteSource;

// Opens a file for reading; null if it cannot be opened or is not a regular
// file (never blocks on a FIFO or a device).
TextFile* text_open(const char* path);
// Reads the lines of an open byte source, which the file then owns (and
// closes, also when this fails); null if source is null or memory runs out.
TextFile* text_open_source(ByteSource* source);
void text_close(TextFile* file);
// True once a read of the file's source found the file damaged (an archive
// member whose CRC does not match, or whose data are cut off or out of
// reach): the lines read before it are all there is.
bool text_damaged(const TextFile* file);

// Reads the next line (at most capacity - 1 characters, up to and including
// the line feed, which is removed) and returns its length, or -1 at the end of
// the file when nothing could be read.
int16_t read_line(char* buffer, int16_t capacity, TextFile* stream);
// The same line as read_line, but where it lies whole in the stream's own
// buffer it is not copied: *text then points there, and the line is not
// NUL-terminated. Otherwise it is read into buffer and *text points to it.
int16_t read_line_view(char* buffer, int16_t capacity, TextFile* stream, const char** text);
// read_line, but the end of the file is fatal: "Error: unexpected end of file\n".
int16_t read_line_or_exit(char* buffer, int16_t capacity, TextFile* stream);

// A whole line, however long: its length, or -1 at the end of the file, or
// -2 when memory for it runs out (reading should stop there). *text points
// to its bytes (NULs included, not NUL-terminated), in the stream's buffer
// or in a buffer of the reader's that the next call may reuse.
int64_t read_whole_line(TextFile* stream, const char** text);
// The next line of a source file by the rule of reading_rules.h: with
// whole_files the whole line (read_whole_line); otherwise a piece of at most
// 255 characters (read_line_view), whose text ends at a NUL in it.
int64_t read_source_line(TextFile* stream, const char** text);
// Gives a large buffer of read_whole_line back to the heap.
void release_line_spill();
