// Shrink (ZIP method 1): LZW with codes of 9 to 13 bits, widened only when
// the stream says so (256 then 1), and partial clearing (256 then 2)
// instead of a reset.
//
// The table holds each code above 256 as a pair (prefix code, last byte).
// Each code read after the first adds one entry: the previous code as the
// prefix, the first byte of the current code's string as the last byte. The
// current code may be the very entry being added (its string is then the
// previous one and that string's first byte).
//
// A partial clear frees, over the whole table, every code that is no
// other entry's prefix, as the description says; freed codes are given out
// again lowest first. (Info-ZIP's unzip looks only at the codes up to the
// last one assigned since the previous clear, and so reads wrong bytes, or
// refuses the stream, where leaves remain above that point: PKZIP's own
// archives have such streams.) An entry made right after a clear may have a
// freed code as its prefix, and means that code's new string once it is
// given out again; it may even be its own prefix, and is then never freed.
//
// Only the codes below the highest ever assigned can hold an entry, so a
// clear walks those. Each clear costs a walk over them, and a stream can
// keep that range wide (with entries that are never freed) while it gives
// one byte a code, clearing after each: a member of 8 MiB would then take
// minutes. An encoder that clears when its table is full spends about one
// step for every byte the stream gives; a stream whose clears and searches
// for free codes cost more than WORK_PER_BYTE steps a byte (beyond a first
// allowance) is refused instead.
//
// Unlike unzip, a clear or a widening may come before the first code (unzip
// takes that code for a byte), and a code that finds the table full adds
// nothing and is read on (unzip stops).
//
// Strings are spelled by walking prefixes afresh for every code, never
// cached: a freed prefix given out again changes what the entries after it
// mean. A walk that meets a code without an entry, or goes round in a loop,
// is a corrupt stream.
#include <cstring>

#include "collection/zip/lsb_bit_reader.h"
#include "collection/zip/zip_legacy.h"

namespace {

constexpr unsigned CONTROL = 256;     // followed by 1 (widen) or 2 (partial clear)
constexpr unsigned FIRST_FREE = 257;  // the first code the table assigns
constexpr unsigned CODES = 8192;      // 13 bits
constexpr unsigned MAX_WIDTH = 13;
constexpr uint16_t NONE = 0xFFFF;  // the prefix of a code without an entry
constexpr size_t WORK_PER_BYTE = 64;
constexpr size_t WORK_ALLOWANCE = size_t(1) << 21;  // about 128 clears of a full table

struct Table {
  uint16_t prefix[CODES];  // NONE for a code without an entry (and below 257)
  uint8_t last[CODES];
  uint8_t marked[CODES];   // has a child: only during a partial clear
  uint8_t spelled[CODES];  // a string, spelled backwards from the end
  unsigned cursor;         // no free code below it
  unsigned high;           // no entry at or above it
  size_t work;             // steps taken by clears and searches for free codes
};

// The code the next entry goes to, or CODES if the table has no free code.
unsigned free_code(Table& t) {
  unsigned c = t.cursor;
  while (c < CODES && t.prefix[c] != NONE) ++c;
  t.work += c - t.cursor;
  return c;
}

// Spells the string of code into t.spelled, ending at end, and returns its
// length, or 0 if the code has no entry or its prefixes meet a code without
// one or go round in a loop (a chain of entries is at most as long as the
// table has entries).
size_t spell(Table& t, unsigned code, size_t end) {
  size_t n = 0;
  while (code >= FIRST_FREE) {
    if (t.prefix[code] == NONE || n == CODES - FIRST_FREE) return 0;
    t.spelled[end - ++n] = t.last[code];
    code = t.prefix[code];
  }
  if (code == CONTROL) return 0;
  t.spelled[end - ++n] = uint8_t(code);
  return n;
}

void partial_clear(Table& t) {
  t.work += 2 * (t.high - FIRST_FREE);
  for (unsigned c = FIRST_FREE; c < t.high; ++c) {
    if (t.prefix[c] != NONE) t.marked[t.prefix[c]] = 1;
  }
  for (unsigned c = FIRST_FREE; c < t.high; ++c) {
    if (!t.marked[c]) t.prefix[c] = NONE;
    t.marked[c] = 0;
  }
  t.cursor = FIRST_FREE;
}

}  // namespace

ZipLegacyResult zip_unshrink(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
                             bool whole, size_t* written) {
  size_t pos = 0;
  ZipLegacyResult result = ZIP_LEGACY_OK;
  Table t;
  memset(t.prefix, 0xFF, sizeof t.prefix);
  memset(t.marked, 0, sizeof t.marked);
  t.cursor = FIRST_FREE;
  t.high = FIRST_FREE;
  t.work = 0;
  LsbBitReader bits(in, in_size);
  unsigned width = 9;
  int prev = -1;  // the previous code, none before the first
  while (pos < out_size) {
    uint32_t code;
    if (!bits.read(width, &code)) {
      result = ZIP_LEGACY_TRUNCATED;
      break;
    }
    if (code == CONTROL) {
      uint32_t op;
      if (!bits.read(width, &op)) {
        result = ZIP_LEGACY_TRUNCATED;
        break;
      }
      if (op == 1 && width < MAX_WIDTH) {
        ++width;
      } else if (op == 2) {
        partial_clear(t);
        if (t.work > WORK_PER_BYTE * pos + WORK_ALLOWANCE) {
          result = ZIP_LEGACY_TOO_COSTLY;
          break;
        }
      } else {
        result = ZIP_LEGACY_CORRUPT;
        break;
      }
      continue;
    }
    const unsigned adding = prev >= 0 ? free_code(t) : CODES;
    size_t length;
    if (code == adding) {
      // The entry being added: the previous string and its own first byte.
      length = spell(t, unsigned(prev), CODES - 1);
      if (length > 0) {
        t.spelled[CODES - 1] = t.spelled[CODES - 1 - length];
        ++length;
      }
    } else {
      length = spell(t, code, CODES);
    }
    if (length == 0) {
      result = ZIP_LEGACY_CORRUPT;  // a code without an entry, or one that meets one or loops
      break;
    }
    const uint8_t* string = t.spelled + CODES - length;
    if (adding < CODES) {
      t.prefix[adding] = uint16_t(prev);
      t.last[adding] = string[0];
      t.cursor = adding + 1;
      if (t.high < t.cursor) t.high = t.cursor;
    }
    size_t n = length;
    if (n > out_size - pos) {
      n = out_size - pos;
      if (whole) result = ZIP_LEGACY_TOO_LONG;
    }
    memcpy(out + pos, string, n);
    pos += n;
    prev = int(code);
    if (result != ZIP_LEGACY_OK) break;
  }
  if (written != nullptr) *written = pos;
  return result;
}
