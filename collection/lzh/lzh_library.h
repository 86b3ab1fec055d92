#pragma once
// liblhasa's calls, loaded the first time an LZH archive is opened, as
// libzip's are (collection/zip/zip_library.h).
#include <lhasa.h>

// clang-format off
#define LZH_LIBRARY_CALLS(X) \
  X(input_stream_new) \
  X(input_stream_free) \
  X(reader_new) \
  X(reader_free) \
  X(reader_set_dir_policy) \
  X(reader_next_file) \
  X(reader_read)
// clang-format on

struct LzhLibrary {
#define LZH_LIBRARY_MEMBER(name) decltype(&::lha_##name) name;
  LZH_LIBRARY_CALLS(LZH_LIBRARY_MEMBER)
#undef LZH_LIBRARY_MEMBER
};

// The calls, or null if liblhasa cannot be loaded. Safe from any thread.
const LzhLibrary* lzh_library();
// Why the library could not be loaded (a sentence with the loader's
// message), or null if it was, or has not been asked for yet.
const char* lzh_library_error();
