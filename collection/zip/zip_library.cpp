// Loading libzip by its shared object name, once.
#include "collection/zip/zip_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace {

// Resolves libzip's functions at run time into one static table that callers share. The first
// zip_library call runs load; later calls get the same pointer, even a null one, so a failed load
// is not tried again. The reason for a failure is left in load_error, which is written only during
// that load.
char load_error[512];

// The dynamic loader's message, after the library's name for a reader who
// does not know what needs it.
void keep_error() {
  const char* why = dlerror();
  snprintf(load_error, sizeof load_error,
           "ZIP archives are read with %s, which cannot be loaded: %s", BREVADOK_LIBZIP_SONAME,
           why != nullptr ? why : "unknown error");
}

const ZipLibrary* load() {
  void* handle = dlopen(BREVADOK_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    keep_error();
    return nullptr;
  }
  static ZipLibrary calls;
  bool found = true;
// Only the first missing name is reported, and at once, before another dlsym changes what dlerror
// returns.
#define ZIP_LIBRARY_RESOLVE(name)                                                   \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(handle, "zip_" #name)); \
  if (found && calls.name == nullptr) {                                             \
    keep_error();                                                                   \
    found = false;                                                                  \
  }
  ZIP_LIBRARY_CALLS(ZIP_LIBRARY_RESOLVE)
#undef ZIP_LIBRARY_RESOLVE
  calls.compression_method_supported =
      reinterpret_cast<decltype(calls.compression_method_supported)>(
          dlsym(handle, "zip_compression_method_supported"));
  // The optional compression_method_supported never clears found, so a libzip without it is still
  // accepted.
  if (!found) dlclose(handle);
  return found ? &calls : nullptr;
}

}  // namespace

const ZipLibrary* zip_library() {
  static const ZipLibrary* const calls = load();
  return calls;
}

const char* zip_library_error() { return load_error[0] != '\0' ? load_error : nullptr; }
