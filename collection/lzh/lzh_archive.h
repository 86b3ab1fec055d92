#pragma once
// LZH (LHarc, LHA) archives through liblhasa: header levels 0 to 2, every
// method the library decodes (-lh0- to -lh7-, -lzs-, -lz4-, -lz5-, ...), and
// self-extractors where the library finds the archive in them. The headers
// are read once at open into a table of where each begins, so a member is
// reached without reading the ones before it. Members may be opened, read
// and closed on several threads at once.
#include "collection/archive_format.h"

extern const ArchiveOps lzh_archive_ops;
