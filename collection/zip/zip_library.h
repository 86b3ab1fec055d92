#pragma once
// libzip's calls, loaded the first time an archive is opened. Linking libzip
// would load it and the libraries it needs (a cryptography library among
// them) at every start, which cost more than everything else before the
// first frame; a collection in a directory never needs it.
#include <zip.h>

// clang-format off
#define ZIP_LIBRARY_CALLS(X) \
  X(error_set) \
  X(error_init) \
  X(error_fini) \
  X(error_to_data) \
  X(stat_init) \
  X(source_seek_compute_offset) \
  X(source_function_create) \
  X(source_free) \
  X(open_from_source) \
  X(get_num_entries) \
  X(discard) \
  X(fread) \
  X(fclose) \
  X(fopen_index)
// clang-format on

struct ZipLibrary {
#define ZIP_LIBRARY_MEMBER(name) decltype(&::zip_##name) name;
  ZIP_LIBRARY_CALLS(ZIP_LIBRARY_MEMBER)
#undef ZIP_LIBRARY_MEMBER
  // Since libzip 1.7; null before it (then only stored and Deflate are
  // taken as libzip's).
  decltype(&::zip_compression_method_supported) compression_method_supported;
};

// The calls, or null if libzip cannot be loaded. Safe from any thread.
const ZipLibrary* zip_library();
// Why libzip could not be loaded (a sentence with the loader's message), or
// null if it was, or has not been asked for yet. Read after zip_library().
const char* zip_library_error();
