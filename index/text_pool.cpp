#include "index/text_pool.h"

#include <cstdlib>
#include <cstring>

#include "index/fatal.h"

namespace {

// A 4095-line file of full lines needs about 32 of these; a typical source
// file fits in one.
constexpr uint16_t CHUNK_SIZE = 32 * 1024;

struct Chunk {
  Chunk* next;
  char* data;
  uint16_t used;  // bytes handed out, for every chunk before the current one
};

Chunk* first_chunk = nullptr;
Chunk* current = nullptr;  // the chunk blocks are cut from; null before the first
uint16_t used = 0;         // bytes of current handed out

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
  if (current == nullptr || CHUNK_SIZE - used < size) {
    Chunk* chunk = next_chunk();
    if (chunk == nullptr) return nullptr;
    if (current != nullptr) current->used = used;
    current = chunk;
    used = 0;
  }
  char* block = current->data + used;
  used = uint16_t(used + size);
  return block;
}

bool pool_may_contain(const char* text, size_t n) {
  if (current == nullptr) return false;
  for (Chunk* c = first_chunk;; c = c->next) {
    const size_t length = c == current ? used : c->used;
    if (memmem(c->data, length, text, n) != nullptr) return true;
    if (c == current) return false;
  }
}

void pool_release_all() {
  current = nullptr;
  used = 0;
}

void pool_free_chunks() {
  while (first_chunk != nullptr) {
    Chunk* next = first_chunk->next;
    free(first_chunk->data);
    free(first_chunk);
    first_chunk = next;
  }
  pool_release_all();
}
