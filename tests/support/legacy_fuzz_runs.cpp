// The decoder fuzz runs: any stream ends in a result that agrees with what
// was written, and decoding fewer bytes gives the same first bytes.
#include "tests/support/legacy_fuzz_runs.h"

#include <cstring>
#include <memory>

#include "collection/zip/zip_legacy.h"

namespace {

struct Settings {
  int zip_method;
  uint16_t flags;
  size_t out_size;
  bool whole;
};

Settings settings_of(LegacyFuzzMethod method, const uint8_t* data) {
  Settings s;
  switch (method) {
    case LEGACY_FUZZ_SHRINK: s.zip_method = 1; break;
    case LEGACY_FUZZ_REDUCE: s.zip_method = 2 + (data[0] & 3); break;
    case LEGACY_FUZZ_IMPLODE: s.zip_method = 6; break;
  }
  s.flags = data[0] & 6;
  s.out_size = size_t(data[1]) | size_t(data[2]) << 8;
  s.whole = (data[0] & 0x80) == 0;
  return s;
}

ZipLegacyResult decode(const Settings& s, const uint8_t* in, size_t in_size, uint8_t* out,
                       size_t out_size, bool whole, size_t* written) {
  return zip_legacy_decode(s.zip_method, s.flags, in, in_size, out, out_size, whole, written);
}

}  // namespace

const char* legacy_fuzzer_name(LegacyFuzzMethod method) {
  switch (method) {
    case LEGACY_FUZZ_SHRINK: return "shrink_fuzzer";
    case LEGACY_FUZZ_REDUCE: return "reduce_fuzzer";
    case LEGACY_FUZZ_IMPLODE: return "implode_fuzzer";
  }
  return "";
}

int fuzz_legacy_result(LegacyFuzzMethod method, const uint8_t* data, size_t size) {
  if (size < LEGACY_FUZZ_HEADER) return ZIP_LEGACY_CORRUPT;
  const Settings s = settings_of(method, data);
  std::unique_ptr<uint8_t[]> out(new uint8_t[s.out_size]);
  return decode(s, data + LEGACY_FUZZ_HEADER, size - LEGACY_FUZZ_HEADER, out.get(), s.out_size,
                s.whole, nullptr);
}

std::string fuzz_legacy_run(LegacyFuzzMethod method, const uint8_t* data, size_t size) {
  if (size < LEGACY_FUZZ_HEADER) return "";
  const Settings s = settings_of(method, data);
  // The stream and the output in blocks of their own exact sizes, so that a
  // read or write past either is a fault the sanitizer sees.
  const size_t in_size = size - LEGACY_FUZZ_HEADER;
  std::unique_ptr<uint8_t[]> in(new uint8_t[in_size]);
  memcpy(in.get(), data + LEGACY_FUZZ_HEADER, in_size);
  std::unique_ptr<uint8_t[]> out(new uint8_t[s.out_size]);
  size_t written = ~size_t(0);
  const ZipLegacyResult r = decode(s, in.get(), in_size, out.get(), s.out_size, s.whole, &written);
  switch (r) {
    case ZIP_LEGACY_OK:
    case ZIP_LEGACY_TOO_LONG:
      if (written != s.out_size) return "a full result with " + std::to_string(written) + " bytes";
      if (r == ZIP_LEGACY_TOO_LONG && !s.whole) return "too long for a part of a member";
      break;
    case ZIP_LEGACY_CORRUPT:
    case ZIP_LEGACY_TRUNCATED:
    case ZIP_LEGACY_TOO_COSTLY:
      if (written >= s.out_size) return "a failure with all bytes written";
      break;
    default: return "result " + std::to_string(int(r));
  }
  // The first half of what was written, as the first bytes of a longer
  // member: the same bytes, and no failure.
  const size_t half = written / 2;
  std::unique_ptr<uint8_t[]> again(new uint8_t[half]);
  size_t written_again = ~size_t(0);
  const ZipLegacyResult r2 = decode(s, in.get(), in_size, again.get(), half, false, &written_again);
  if (r2 != ZIP_LEGACY_OK || written_again != half) {
    return "the first " + std::to_string(half) + " bytes: result " + std::to_string(int(r2));
  }
  if (half > 0 && memcmp(again.get(), out.get(), half) != 0) {
    return "the first " + std::to_string(half) + " bytes differ";
  }
  return "";
}
