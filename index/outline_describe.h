#pragma once
// The description of a file in an outline made from a tree: the first
// comment line of its first bytes that keeps text after title stripping,
// by the comment rules of its language (told by its extension), else its
// size.
#include <cstddef>
#include <cstdint>
#include <string>

// How much of a file is looked at for its description.
constexpr size_t DESCRIBE_HEAD = 8 * 1024;

enum CommentLanguage : uint8_t {
  LANGUAGE_NONE,      // no comment rules known: the size
  LANGUAGE_C,         // /* */ and //
  LANGUAGE_ASSEMBLY,  // ;
  LANGUAGE_PASCAL,    // { } and (* *) ({$ is a directive)
  LANGUAGE_BASIC,     // REM and '
  LANGUAGE_BATCH,     // REM and ::
};

// The language of a file name, by its extension in any case.
CommentLanguage language_of(const std::string& name);
// True for the extensions of programs, objects, libraries and other data
// that is no text (.EXE .COM .OBJ .LIB .BIN .SYS ...).
bool is_binary_name(const std::string& name);

// The first comment line of head[0, length) that keeps text after title
// stripping, with control characters as blanks; empty if none.
std::string first_comment(CommentLanguage language, const char* head, size_t length);

// "1,234 bytes", "1 byte", "empty".
std::string size_text(uint64_t size);
