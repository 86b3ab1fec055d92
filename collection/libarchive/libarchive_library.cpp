// Loading libarchive by its shared object name, once.
#include "collection/libarchive/libarchive_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

char load_error[512];

// The dynamic loader's message, after the library's name for a reader who
// does not know what needs it.
void keep_error() {
  const char* why = dlerror();
  snprintf(load_error, sizeof load_error, "%s are read with %s, which cannot be loaded: %s",
           "7z, tar, cab, RAR and ISO 9660 archives and some ZIP members",
           BREVADOK_LIBARCHIVE_SONAME, why != nullptr ? why : "unknown error");
}

const LibarchiveLibrary* load() {
  void* handle = dlopen(BREVADOK_LIBARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    keep_error();
    return nullptr;
  }
  static LibarchiveLibrary calls;
  bool found = true;
#define LIBARCHIVE_RESOLVE(name)                                                        \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(handle, "archive_" #name)); \
  if (found && calls.name == nullptr) keep_error();                                     \
  found = found && calls.name != nullptr;
  LIBARCHIVE_READ_CALLS(LIBARCHIVE_RESOLVE)
#undef LIBARCHIVE_RESOLVE
#define LIBARCHIVE_ENTRY_RESOLVE(name)                                                       \
  calls.entry_##name =                                                                       \
      reinterpret_cast<decltype(calls.entry_##name)>(dlsym(handle, "archive_entry_" #name)); \
  if (found && calls.entry_##name == nullptr) keep_error();                                  \
  found = found && calls.entry_##name != nullptr;
  LIBARCHIVE_ENTRY_CALLS(LIBARCHIVE_ENTRY_RESOLVE)
#undef LIBARCHIVE_ENTRY_RESOLVE
  if (!found) dlclose(handle);
  return found ? &calls : nullptr;
}

}  // namespace

const LibarchiveLibrary* libarchive_library() {
  static const LibarchiveLibrary* const calls = load();
  return calls;
}

const char* libarchive_library_error() { return load_error[0] != '\0' ? load_error : nullptr; }
