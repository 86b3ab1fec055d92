#pragma once
// Universal Ctags as a child process in its interactive mode: a file's
// bytes written to it, its tags read back as JSON, with a deadline, so that
// a child that hangs or dies is killed and reaped, never waited for.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CtagsTag {
  std::string name;
  std::string kind;  // ctags' long kind name: "function", "variable", ...
  int32_t line = 0;
  int32_t end = 0;  // 0 when ctags gives no end line
};

// The package that brings the ctags the table needs.
constexpr const char* CTAGS_PACKAGE = "universal-ctags";

// The path of the executable "ctags-universal" or "ctags" (in that order
// in each folder) on PATH, empty if there is none. Folders that are not
// absolute are passed over: the current one could be the collection's.
std::string ctags_find();

struct CtagsChild;

// Starts path with the language forced (a ctags language name); null if it
// cannot be started or is no Universal Ctags with the interactive mode.
CtagsChild* ctags_start(const std::string& path, const char* language);

// The tags of size bytes. False when the child failed (died, hung past the
// deadline, wrote what is no tag) or stop was set meanwhile: it is gone
// then, and ctags_close only frees what is left.
bool ctags_tags(CtagsChild* child, const char* bytes, size_t size, std::vector<CtagsTag>* tags,
                const std::atomic<bool>* stop = nullptr);

// Ends the child (its input closed, killed if it does not go) and reaps it.
void ctags_close(CtagsChild* child);
