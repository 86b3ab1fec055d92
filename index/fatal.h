#pragma once
// The loader's fatal end and the allocation that ends the program when memory
// runs out. Both go through seams so that tests and fuzzers can catch a fatal
// exit and make an allocation fail.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Called with the exit code instead of ending the process when set; a hook
// that returns still ends the process.
extern void (*fatal_exit_hook)(int code);
// Replaces malloc for alloc_or_exit when set (a null result is a shortage).
extern void* (*alloc_hook)(size_t size);

// Where the message goes: standard output, as the program always did; the
// text commands, whose standard output is their text, set standard error.
extern FILE* fatal_output;
// Where the second line saying why goes (null: nowhere; fuzzers).
extern FILE* fatal_reason_output;
// The name in a message and the reason as they are written to a stream
// (names from the file system, made safe for a terminal); null: as they are.
extern std::string (*fatal_text_shown)(const char* text, FILE* to);

// Prints message (a complete line) on fatal_output and ends with code 255.
[[noreturn]] void fatal_error(const char* message);
// The same with a message formatted from a constant format and one string.
[[noreturn]] void fatal_error(const char* format, const char* arg);
// The same, followed on fatal_reason_output (standard error) by a second
// line that says why ("brevadok: " and why; nothing when why is empty).
[[noreturn]] void fatal_error_why(const char* format, const char* arg, const char* why);
// A message of our own (no name in it) and why.
[[noreturn]] void fatal_error_because(const char* message, const char* why);
[[noreturn]] void fatal_exit(int code);

// The last message fatal_error printed (cut to fit) and its reason, for
// tests whose hook catches the exit.
extern char fatal_message[512];
extern char fatal_reason[512];

// Allocates size bytes (at least 1) or ends the program with
// "Error: not enough memory\n".
void* alloc_block_or_exit(uint16_t size);
// The same allocation seam without the fatal end: null on a shortage.
void* alloc_block(uint16_t size);
template <typename T>
void alloc_or_exit(T*& slot, uint16_t size) {
  slot = static_cast<T*>(alloc_block_or_exit(size));
}
