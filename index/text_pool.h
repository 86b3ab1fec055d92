#pragma once
// Storage for the viewer's line texts. Each text is a block of exactly its
// size, cut from larger chunks that are kept from one file to the next, so
// that loading a file costs no heap call per line: a search loads every file
// of the collection in turn, and a malloc and free per line was most of its
// cost. Releasing the texts releases them all at once.
#include <cstddef>
#include <cstdint>

// A block of size bytes (1 to 256); null when memory runs out.
char* pool_alloc(uint16_t size);
// A block of any size (at least 1), for a line read whole: small ones come
// from the chunks, large ones from the heap one by one (given back with the
// rest). Null when memory runs out.
char* pool_alloc_text(size_t size);
// False only when no block handed out since the last release holds
// anywhere what every match of m must contain (m.required(): one of its
// literals, each with its case rule). True may also come from bytes of
// blocks released before.
class Matcher;
bool pool_may_contain(const Matcher& m);
// Releases every block handed out; the chunks stay for the next file.
void pool_release_all();
// Gives the chunks back to the heap as well (tests, fuzzers).
void pool_free_chunks();
