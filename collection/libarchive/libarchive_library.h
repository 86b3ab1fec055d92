#pragma once
// libarchive's calls, loaded the first time an archive that needs them is
// opened, as libzip's are (collection/zip/zip_library.h).
#include <archive.h>
#include <archive_entry.h>

// clang-format off
#define LIBARCHIVE_READ_CALLS(X) \
  X(read_new) \
  X(read_free) \
  X(read_support_filter_all) \
  X(read_support_format_7zip) \
  X(read_support_format_tar) \
  X(read_support_format_cab) \
  X(read_support_format_rar) \
  X(read_support_format_rar5) \
  X(read_support_format_iso9660) \
  X(read_support_format_zip_streamable) \
  X(read_open_fd) \
  X(read_open) \
  X(read_next_header) \
  X(read_data) \
  X(read_data_skip) \
  X(error_string)
#define LIBARCHIVE_ENTRY_CALLS(X) \
  X(pathname) \
  X(filetype) \
  X(size) \
  X(size_is_set) \
  X(hardlink) \
  X(is_encrypted) \
  X(sparse_count)
// clang-format on

struct LibarchiveLibrary {
#define LIBARCHIVE_MEMBER(name) decltype(&::archive_##name) name;
  LIBARCHIVE_READ_CALLS(LIBARCHIVE_MEMBER)
#undef LIBARCHIVE_MEMBER
#define LIBARCHIVE_ENTRY_MEMBER(name) decltype(&::archive_entry_##name) entry_##name;
  LIBARCHIVE_ENTRY_CALLS(LIBARCHIVE_ENTRY_MEMBER)
#undef LIBARCHIVE_ENTRY_MEMBER
};

// The calls, or null if libarchive cannot be loaded. Safe from any thread.
const LibarchiveLibrary* libarchive_library();
// Why the library could not be loaded (a sentence with the loader's
// message), or null if it was, or has not been asked for yet.
const char* libarchive_library_error();
