#pragma once
// ZIP members of the methods libzip was built without (LZMA, Zstandard, xz,
// PPMd and whatever else libarchive's ZIP reader decodes), decoded by
// libarchive from the member's one-entry view.
#include <cstdint>

#include "collection/zip/zip_member_view.h"

struct ByteSource;
struct ZipArchive;

// True if the method is one libarchive's ZIP reader decodes (and
// libarchive can be loaded).
bool zip_libarchive_has_method(uint16_t method);
// Why a member of a method libarchive's ZIP reader decodes cannot be read:
// the library cannot be loaded (a sentence naming it, static); null if it
// can, or the method is none of those.
const char* zip_libarchive_missing(uint16_t method);

// The member's decoded bytes, its CRC checked by libarchive and its size by
// the source; a source that reads damaged if libarchive cannot begin. The
// archive is held while the source is open.
ByteSource* zip_libarchive_open(ZipArchive* archive, const ZipEntry& e, const ZipMemberView& view);
