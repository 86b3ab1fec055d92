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

// A text this long or longer gets a heap block of its own: cut from a chunk
// it would leave too much of one unused.
constexpr size_t LARGE_TEXT = 4097;

struct LargeBlock {
  LargeBlock* next;
  size_t size;
  // the text follows
};
LargeBlock* large_blocks = nullptr;

void free_large_blocks() {
  while (large_blocks != nullptr) {
    LargeBlock* next = large_blocks->next;
    free(large_blocks);
    large_blocks = next;
  }
}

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

char* pool_alloc_text(size_t size) {
  if (size < LARGE_TEXT) return pool_alloc(uint16_t(size));
  if (size > SIZE_MAX - sizeof(LargeBlock)) return nullptr;
  const size_t bytes = sizeof(LargeBlock) + size;
  auto* block = static_cast<LargeBlock*>(alloc_hook != nullptr ? alloc_hook(bytes) : malloc(bytes));
  if (block == nullptr) return nullptr;
  *block = LargeBlock{large_blocks, size};
  large_blocks = block;
  return reinterpret_cast<char*>(block + 1);
}

bool pool_may_contain(const Matcher& m) {
  if (current == nullptr && large_blocks == nullptr) return false;
  const MatchRequired required = m.required();
  for (LargeBlock* b = large_blocks; b != nullptr; b = b->next) {
    const auto* data = reinterpret_cast<const uint8_t*>(b + 1);
    if (match_required_in(required, data, b->size, 0, b->size)) return true;
  }
  if (current == nullptr) return false;
  for (Chunk* c = first_chunk;; c = c->next) {
    const auto* data = reinterpret_cast<const uint8_t*>(c->data);
    if (match_required_in(required, data, c->used, 0, c->used)) return true;
    if (c == current) return false;
  }
}

void pool_release_all() {
  current = nullptr;
  free_large_blocks();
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
