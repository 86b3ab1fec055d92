#pragma once
// ZIP archives: the central directory read once into a table every thread
// shares (collection/zip/zip_directory.h), members decoded by libzip (or, for
// the methods it lacks, by libarchive or our own decoders). Members may be
// opened, read and closed on several threads at once.
#include "collection/archive_format.h"

extern const ArchiveOps zip_archive_ops;

// True if the bytes begin with one of the signatures a ZIP archive begins
// with (a local header, the end record of an empty archive, a split mark).
bool is_zip_signature(const char* bytes, size_t size);

// The archive stays open while a member read from it holds a reference.
struct ZipArchive;
void zip_archive_hold(ZipArchive* archive);
void zip_archive_drop(ZipArchive* archive);
