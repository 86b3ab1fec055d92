#pragma once
// Decoders for the ZIP methods of the first PKZIP versions, which no library
// at hand reads: Shrink (method 1), Reduce (methods 2 to 5, compression
// factors 1 to 4) and Implode (method 6), written from PKWARE's application
// note of the format.
//
// Each takes a member's raw compressed bytes and fills a buffer the caller
// gives, of out_size bytes (the member's uncompressed size as its header
// says, or less when the member is longer than the reader's cap). Nothing is
// kept between calls and nothing is allocated; a decoder's own tables live on
// its stack (at most 32 KiB, Shrink's). Any input, however damaged, ends in a
// result, after at most a bounded amount of work per input bit and output
// byte, and nothing outside the two buffers is read or written.
//
// The streams carry no end mark: decoding stops when out_size bytes are
// written, and input after that is left alone. CRC-32 checking is the
// caller's (collection/zip/crc32.h).
#include <cstddef>
#include <cstdint>

enum ZipLegacyResult : uint8_t {
  ZIP_LEGACY_OK,           // all out_size bytes were written
  ZIP_LEGACY_CORRUPT,      // the stream breaks the method's rules (a code or tree that cannot be)
  ZIP_LEGACY_TRUNCATED,    // the stream ended before out_size bytes: fewer than the header says
  ZIP_LEGACY_TOO_LONG,     // the last string or copy runs past the member's end: more than it says
  ZIP_LEGACY_UNSUPPORTED,  // not one of methods 1 to 6
  // A Shrink stream that clears its table so often that decoding it would
  // cost far more than its output (see collection/zip/zip_shrink.cpp).
  ZIP_LEGACY_TOO_COSTLY,
};

// A short description of a result, for messages ("corrupt Implode stream" and
// the like leave the method to the caller).
const char* zip_legacy_result_text(ZipLegacyResult result);

// True for the methods decoded here: 1 to 6.
bool zip_legacy_method(int method);

// Decodes a member stored with method (1 to 6), whose general-purpose flags
// are flags (Implode reads bits 1 and 2), into out[0, out_size). whole says
// that out_size is the member's whole uncompressed size; when it is false
// only the first out_size bytes are wanted, and a last string or copy that
// runs past them is cut instead of being an error. *written (if not null) is
// set to the number of bytes written, also on failure.
ZipLegacyResult zip_legacy_decode(int method, uint16_t flags, const uint8_t* in, size_t in_size,
                                  uint8_t* out, size_t out_size, bool whole, size_t* written);

// The decoders on their own, with the same arguments.
//
// Shrink: LZW codes of 9 to 13 bits; code 256 then 1 widens the codes, 256
// then 2 frees the codes of the whole table that are no other code's prefix,
// as the description says (unzip looks at fewer, see zip_shrink.cpp). A
// full table without a partial clear is read on (no entry is added until
// one is freed), where unzip stops.
ZipLegacyResult zip_unshrink(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size,
                             bool whole, size_t* written);
// Reduce with compression factor 1 to 4 (methods 2 to 5): follower sets, then
// runs and copies introduced by the byte 90h. A copy from before the start of
// the member reads zeros, as the description says.
ZipLegacyResult zip_unreduce(int factor, const uint8_t* in, size_t in_size, uint8_t* out,
                             size_t out_size, bool whole, size_t* written);
// Implode with a 4 KiB or 8 KiB window (flag bit 1) and two or three
// Shannon-Fano trees (flag bit 2: a literal tree too). A tree whose lengths
// do not make a complete code (over- or under-subscribed) is corrupt. A copy
// from before the start of the member reads zeros.
ZipLegacyResult zip_explode(bool window_8k, bool literal_tree, const uint8_t* in, size_t in_size,
                            uint8_t* out, size_t out_size, bool whole, size_t* written);
