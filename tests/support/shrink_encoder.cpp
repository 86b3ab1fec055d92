// The Shrink compressor for tests. Its table is the decompressor's, one
// step ahead: an entry is made when the code after it is sent, where the
// decompressor makes it when it reads that code, and partial clears free
// what the decompressor frees: every code of the whole table that is no
// other entry's prefix, as the description says
// (collection/zip/zip_shrink.cpp gives the rules; unzip reads only the streams where its narrower
// clear frees the same codes).
#include "tests/support/shrink_encoder.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "tests/support/lsb_bit_writer.h"

namespace {

constexpr unsigned FIRST_FREE = 257;
constexpr unsigned CODES = 8192;
constexpr uint16_t NONE = 0xFFFF;  // no entry

struct Encoder {
  const ShrinkOptions& options;
  LsbBitWriter out;
  unsigned width = 9;
  uint16_t prefix[CODES];
  uint8_t last[CODES];
  unsigned cursor = FIRST_FREE;  // no free code below it
  unsigned high = FIRST_FREE;    // no entry at or above it
  bool unzip_marks[CODES] = {};  // see narrow_clear_parts
  // (prefix code << 8 | byte) to the code of that string.
  std::unordered_map<uint32_t, uint16_t> codes;
  unsigned sent = 0;
  unsigned last_added = CODES;  // the entry the decompressor makes next
  bool clear_due = false;
  ShrinkStats stats;

  explicit Encoder(const ShrinkOptions& o) : options(o) { memset(prefix, 0xFF, sizeof prefix); }

  unsigned free_code() const {
    unsigned c = cursor;
    while (c < CODES && prefix[c] != NONE) ++c;
    return c;
  }

  void send_raw(unsigned code) { out.put(code, width); }
  void widen() {
    send_raw(256);
    send_raw(1);
    ++width;
    ++stats.widenings;
  }
  void send(unsigned code) {
    while (code >= (1u << width)) widen();
    send_raw(code);
    ++sent;
  }

  void partial_clear() {
    send_raw(256);
    send_raw(2);
    ++stats.clears;
    bool child[CODES] = {};
    children(child);
    if (!stats.unzip_differs) stats.unzip_differs = narrow_clear_parts(child);
    for (unsigned c = FIRST_FREE; c < high; ++c) {
      if (!child[c] && prefix[c] != NONE) {
        auto it = codes.find(uint32_t(prefix[c]) << 8 | last[c]);
        if (it != codes.end() && it->second == c) codes.erase(it);
        prefix[c] = NONE;
      }
    }
    cursor = FIRST_FREE;
  }

  // Marks each code that is some entry's prefix.
  void children(bool* child) const {
    for (unsigned c = FIRST_FREE; c < high; ++c) {
      if (prefix[c] != NONE) child[prefix[c]] = true;
    }
  }

  // unzip's clear, which looks only below the cursor and keeps a mark on
  // a code at or above it until a later clear reaches it, made on this
  // table (the two are the same until the first clear that parts them):
  // whether its table (free codes, entries) now differs from this one's.
  bool narrow_clear_parts(const bool* child) {
    uint16_t narrow[CODES];
    memcpy(narrow, prefix, sizeof narrow);
    for (unsigned c = FIRST_FREE; c < cursor; ++c) {
      if (narrow[c] != NONE) unzip_marks[narrow[c]] = true;
    }
    for (unsigned c = FIRST_FREE; c < cursor; ++c) {
      if (unzip_marks[c]) {
        unzip_marks[c] = false;
      } else {
        narrow[c] = NONE;
      }
    }
    for (unsigned c = FIRST_FREE; c < CODES; ++c) {
      const bool freed = prefix[c] == NONE || !child[c];
      if (freed != (narrow[c] == NONE) || (freed && unzip_marks[c])) return true;
    }
    return false;
  }

  // The lowest free code a partial clear now would leave.
  unsigned free_code_after_clear() const {
    bool child[CODES] = {};
    children(child);
    for (unsigned c = FIRST_FREE; c < CODES; ++c) {
      if (prefix[c] == NONE || !child[c]) return c;
    }
    return CODES;
  }

  // After the code of a string is sent, followed by byte next: clears as
  // asked (or as soon as it may), then the entry (that code, next).
  void after_send(unsigned code, uint8_t next) {
    clear_due |= (options.clear_at != 0 && free_code() >= options.clear_at) ||
                 (options.clear_every != 0 && sent % options.clear_every == 0);
    if (clear_due && !(options.shun_own_prefix && free_code_after_clear() == code)) {
      partial_clear();
      clear_due = false;
    }
    last_added = free_code();
    if (last_added < CODES) {
      prefix[last_added] = uint16_t(code);
      last[last_added] = next;
      codes[uint32_t(code) << 8 | next] = uint16_t(last_added);
      cursor = last_added + 1;
      if (high < cursor) high = cursor;
    } else {
      stats.table_filled = true;
    }
    if (options.widen_early && width < 13 && free_code() >= (1u << width)) widen();
  }
};

}  // namespace

std::string shrink_encode(const std::string& data, const ShrinkOptions& options,
                          ShrinkStats* stats) {
  Encoder e(options);
  if (stats != nullptr) *stats = {};
  if (data.empty()) return "";
  if (options.clear_at_start) e.partial_clear();
  unsigned w = uint8_t(data[0]);
  for (size_t i = 1; i < data.size(); ++i) {
    const uint8_t c = uint8_t(data[i]);
    auto it = e.codes.find(uint32_t(w) << 8 | c);
    // The entry made last is not in the decompressor's table yet when it
    // reads the next code: that code may be the entry itself, whose string
    // it can tell, but no longer string through it (one that an entry made
    // after its prefix was freed can make).
    if (it != e.codes.end() && w != e.last_added) {
      w = it->second;
      continue;
    }
    e.send(w);
    e.after_send(w, c);
    w = c;
  }
  e.send(w);
  if (stats != nullptr) *stats = e.stats;
  return e.out.bytes();
}
