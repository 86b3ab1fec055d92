#include "index/text_pool.h"

#include <cstdlib>
#include <cstring>

#include "index/fatal.h"
#include "index/ascii_fold.h"

namespace {

// A 4095-line file of full lines needs about 32 of these; a typical source
// file fits in one.
constexpr uint16_t CHUNK_SIZE = 32 * 1024;

struct Chunk {
  Chunk* next;
  char* data;
  uint16_t used;  // bytes handed out since the last release
};

Chunk* first_chunk = nullptr;
Chunk* current = nullptr;  // the chunk blocks are cut from; null before the first

// The chunk after current, allocated when there is none yet.
Chunk* next_chunk() {
  Chunk*& slot = current == nullptr ? first_chunk : current->next;
  if (slot == nullptr) {
    char* data = static_cast<char*>(alloc_block(CHUNK_SIZE));
    if (data == nullptr) return nullptr;
    Chunk* chunk = static_cast<Chunk*>(malloc(sizeof(Chunk)));
    if (chunk == nullptr) {
      free(data);
      return nullptr;
    }
    *chunk = Chunk{nullptr, data, 0};
    slot = chunk;
  }
  return slot;
}

}  // namespace

char* pool_alloc(uint16_t size) {
  if (current == nullptr || CHUNK_SIZE - current->used < size) {
    Chunk* chunk = next_chunk();
    if (chunk == nullptr) return nullptr;
    current = chunk;
    current->used = 0;
  }
  char* block = current->data + current->used;
  current->used = uint16_t(current->used + size);
  return block;
}

namespace {

// The next byte c at or after from, no later than last; null if none.
const char* next_byte(const char* from, const char* last, unsigned char c) {
  return from > last ? nullptr : static_cast<const char*>(memchr(from, c, size_t(last - from) + 1));
}

// Whether the n bytes of text stand in hay, the letters A to Z taken as
// equal to a to z. The candidates are the places of the first byte in
// either of its forms, each found with memchr.
bool contains_folded(const char* hay, size_t length, const char* text, size_t n) {
  if (n > length) return false;
  const unsigned char lo = ascii_lower(uint8_t(text[0]));
  const unsigned char up = lo >= 'a' && lo <= 'z' ? uint8_t(lo - 32) : lo;
  const char* last = hay + (length - n);  // the last place a match can begin
  const char* at_lo = next_byte(hay, last, lo);
  const char* at_up = up != lo ? next_byte(hay, last, up) : nullptr;
  while (at_lo != nullptr || at_up != nullptr) {
    const char* p = at_up == nullptr || (at_lo != nullptr && at_lo < at_up) ? at_lo : at_up;
    size_t i = 1;
    while (i < n && ascii_lower(uint8_t(p[i])) == ascii_lower(uint8_t(text[i]))) ++i;
    if (i == n) return true;
    if (p == at_lo) at_lo = next_byte(p + 1, last, lo);
    else at_up = next_byte(p + 1, last, up);
  }
  return false;
}

}  // namespace

bool pool_may_contain(const char* text, size_t n, bool ignore_case) {
  if (current == nullptr) return false;
  for (Chunk* c = first_chunk;; c = c->next) {
    if (ignore_case ? contains_folded(c->data, c->used, text, n)
                    : memmem(c->data, c->used, text, n) != nullptr)
      return true;
    if (c == current) return false;
  }
}

void pool_release_all() { current = nullptr; }

void pool_free_chunks() {
  while (first_chunk != nullptr) {
    Chunk* next = first_chunk->next;
    free(first_chunk->data);
    free(first_chunk);
    first_chunk = next;
  }
  pool_release_all();
}
