// Loading liblhasa by its shared object name, once.
#include "collection/lzh/lzh_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

char load_error[512];

// The dynamic loader's message, after the library's name for a reader who
// does not know what needs it.
void keep_error() {
  const char* why = dlerror();
  snprintf(load_error, sizeof load_error, "%s are read with %s, which cannot be loaded: %s",
           "LZH archives", BREVADOK_LHASA_SONAME, why != nullptr ? why : "unknown error");
}

const LzhLibrary* load() {
  void* handle = dlopen(BREVADOK_LHASA_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    keep_error();
    return nullptr;
  }
  static LzhLibrary calls;
  bool found = true;
#define LZH_LIBRARY_RESOLVE(name)                                                   \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(handle, "lha_" #name)); \
  if (found && calls.name == nullptr) keep_error();                                 \
  found = found && calls.name != nullptr;
  LZH_LIBRARY_CALLS(LZH_LIBRARY_RESOLVE)
#undef LZH_LIBRARY_RESOLVE
  if (!found) dlclose(handle);
  return found ? &calls : nullptr;
}

}  // namespace

const LzhLibrary* lzh_library() {
  static const LzhLibrary* const calls = load();
  return calls;
}

const char* lzh_library_error() { return load_error[0] != '\0' ? load_error : nullptr; }
