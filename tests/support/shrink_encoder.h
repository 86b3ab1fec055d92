#pragma once
// A Shrink (ZIP method 1) compressor for tests, written from the format's
// description: LZW over codes of 9 to 13 bits, least significant bit first,
// with the control code 256 followed by 1 to widen the codes and by 2 for a
// partial clear. It keeps its table as the decompressor does, one entry a
// code sent, so the two stay in step across partial clears.
#include <string>

struct ShrinkOptions {
  // A partial clear whenever no code below this is free (8192: when the
  // table is full, as PKZIP clears; 0: never, and a full table is read on
  // without new entries).
  unsigned clear_at = 8192;
  unsigned clear_every = 0;     // also one after every this many codes (0: never)
  bool clear_at_start = false;  // a partial clear of the empty table before the first code
  // Widen as soon as the next code the table will assign no longer fits,
  // instead of just before a code that does not fit is sent.
  bool widen_early = false;
  // Put off a clear that would make the next entry its own prefix (the
  // code just sent, freed and then the lowest free one): such an entry is
  // never freed, and with a small table or frequent clears they pile up
  // until each clear walks the whole table, which the decoder refuses.
  bool shun_own_prefix = false;
};

// What a stream holds besides codes, so that tests can tell their inputs
// reach what they are meant to.
struct ShrinkStats {
  unsigned clears = 0;     // partial clears sent
  unsigned widenings = 0;  // 256, 1 sent
  // At some partial clear unzip's narrower rule (it frees only among the
  // codes given out since the previous clear) leaves a table other than
  // the description's: from there on unzip is no oracle. A stream without
  // one is read alike by both.
  bool unzip_differs = false;
  bool table_filled = false;  // a code was not added for want of a free one
};

std::string shrink_encode(const std::string& data, const ShrinkOptions& options = {},
                          ShrinkStats* stats = nullptr);
