// The entry point by method number: which decoder, with which of the
// flags, and what the results say.
#include "collection/zip/zip_legacy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/implode_encoder.h"
#include "tests/support/legacy_samples.h"
#include "tests/support/reduce_encoder.h"
#include "tests/support/shrink_encoder.h"

namespace {

TEST(ZipLegacy, MethodsAndFlagsChooseTheDecoder) {
  const std::string data = legacy_sample(SAMPLE_TEXT, 2, 3000);
  struct Case {
    int method;
    uint16_t flags;
    std::string packed;
  } cases[] = {
      {1, 0, shrink_encode(data)},
      {2, 0, reduce_encode(data, {.factor = 1})},
      {3, 0, reduce_encode(data, {.factor = 2})},
      {4, 0, reduce_encode(data, {.factor = 3})},
      {5, 0, reduce_encode(data, {.factor = 4})},
      {6, 0, implode_encode(data, {})},
      {6, 2, implode_encode(data, {.window_8k = true})},
      {6, 4, implode_encode(data, {.literal_tree = true})},
      {6, 6, implode_encode(data, {.window_8k = true, .literal_tree = true})},
      // Other flags (encryption aside, which the caller refuses) change nothing.
      {6, 0x0806, implode_encode(data, {.window_8k = true, .literal_tree = true})},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(zip_legacy_method(c.method));
    std::string out(data.size(), '\0');
    size_t written = 0;
    EXPECT_EQ(zip_legacy_decode(c.method, c.flags,
                                reinterpret_cast<const uint8_t*>(c.packed.data()), c.packed.size(),
                                reinterpret_cast<uint8_t*>(out.data()), out.size(), true, &written),
              ZIP_LEGACY_OK)
        << c.method << "/" << c.flags;
    EXPECT_EQ(written, data.size());
    EXPECT_TRUE(out == data) << c.method << "/" << c.flags;
  }
}

TEST(ZipLegacy, OtherMethodsAreNotDecodedHere) {
  for (int method : {0, 7, 8, 9, 12, 14, 93, 95, 98, -1, 65535}) {
    EXPECT_FALSE(zip_legacy_method(method)) << method;
    uint8_t out[4];
    size_t written = 99;
    EXPECT_EQ(zip_legacy_decode(method, 0, out, sizeof out, out, sizeof out, true, &written),
              ZIP_LEGACY_UNSUPPORTED);
    EXPECT_EQ(written, 0u);
  }
}

TEST(ZipLegacy, EveryResultHasItsText) {
  const ZipLegacyResult results[] = {ZIP_LEGACY_OK,          ZIP_LEGACY_CORRUPT,
                                     ZIP_LEGACY_TRUNCATED,   ZIP_LEGACY_TOO_LONG,
                                     ZIP_LEGACY_UNSUPPORTED, ZIP_LEGACY_TOO_COSTLY};
  for (size_t i = 0; i < std::size(results); ++i) {
    for (size_t j = 0; j < i; ++j) {
      EXPECT_STRNE(zip_legacy_result_text(results[i]), zip_legacy_result_text(results[j]));
    }
  }
}

}  // namespace
