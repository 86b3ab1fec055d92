#pragma once
// Archives of the formats libarchive reads, most of which can only be read
// in order (7z, tar with gzip, bzip2, xz or zstd, cab, RAR, ISO 9660): the
// names are listed in one pass at open, and the members of the index
// member's folder are unpacked into memory in a second, as long as they fit
// ARCHIVE_UNPACK_LIMIT in all; otherwise the archive is refused with a
// reason that names the bound.
#include "collection/archive_format.h"

constexpr uint64_t ARCHIVE_UNPACK_LIMIT = uint64_t(256) << 20;

extern const ArchiveOps libarchive_archive_ops;
