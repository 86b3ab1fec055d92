// The viewer's line texts, cut from chunks kept from one file to the next.
#include "index/text_pool.h"

#include <cstdlib>
#include <cstring>

#include "index/fatal.h"
#include "index/text_match.h"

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

bool pool_may_contain(const char* text, size_t n, bool ignore_case) {
  if (current == nullptr) return false;
  MatchText m;
  if (n > sizeof m.text) return true;  // longer than any find text: not proved absent
  match_prepare(&m, text, n, ignore_case, false);
  for (Chunk* c = first_chunk;; c = c->next) {
    const auto* data = reinterpret_cast<const uint8_t*>(c->data);
    if (match_find(m, data, c->used, 0, c->used) != SIZE_MAX) return true;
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
