#pragma once
// Where the source files named by the index are found: the current directory
// first, then the index file's own directory; in each, the name as given and
// then the one entry whose name matches without regard to case.
#include "index/line_reader.h"

struct ByteSource;

// Remembers the directory part of the index file's name (none: only the
// current directory is searched).
void set_collection_dir(const char* index_name);

// Opens a source file by its name from the index; null if it is not found,
// is not a regular file, or is not a plain name (contains '/' or '\', or is
// "." or "..").
TextFile* open_source_file(const char* name);
// The same look-up, giving the file's bytes; safe to call from several
// threads at once (set_collection_dir is not).
ByteSource* open_source_bytes(const char* name);
