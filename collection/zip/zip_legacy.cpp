// The first ZIP methods by number, and what their results mean.
#include "collection/zip/zip_legacy.h"

// Hands a member to one of three decoders by its method number and turns their results into text.
// zip_legacy_method tells beforehand whether a number has a decoder here.
const char* zip_legacy_result_text(ZipLegacyResult result) {
  switch (result) {
    case ZIP_LEGACY_OK: return "decoded";
    case ZIP_LEGACY_CORRUPT: return "corrupt compressed data";
    case ZIP_LEGACY_TRUNCATED: return "compressed data ends early";
    case ZIP_LEGACY_TOO_LONG: return "compressed data longer than the member";
    case ZIP_LEGACY_UNSUPPORTED: return "unsupported compression method";
    case ZIP_LEGACY_TOO_COSTLY: return "compressed data too costly to decode";
  }
  return "unknown result";
}

bool zip_legacy_method(int method) { return method >= 1 && method <= 6; }

ZipLegacyResult zip_legacy_decode(int method, uint16_t flags, const uint8_t* in, size_t in_size,
                                  uint8_t* out, size_t out_size, bool whole, size_t* written) {
  switch (method) {
    case 1: return zip_unshrink(in, in_size, out, out_size, whole, written);
    case 2:
    case 3:
    case 4:
    // The factor is the method number less one: method 2 has factor 1, method 5 has factor 4.
    case 5: return zip_unreduce(method - 1, in, in_size, out, out_size, whole, written);
    case 6:
      // Bit 1: an 8 KiB window; bit 2: three trees.
      return zip_explode((flags & 2) != 0, (flags & 4) != 0, in, in_size, out, out_size, whole,
                         written);
  }
  // No decoder ran to set the count, so it is zeroed here; the output buffer stays untouched.
  if (written != nullptr) *written = 0;
  return ZIP_LEGACY_UNSUPPORTED;
}
