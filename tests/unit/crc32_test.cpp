// The CRC-32 the decoded members are checked with agrees with zlib's, in
// one piece and in pieces.
#include "collection/zip/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

TEST(Crc32, AgreesWithZlib) {
  std::mt19937 gen(11);
  for (size_t size : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 1000, 65537}) {
    std::string s(size, '\0');
    for (char& c : s) c = char(gen());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
    const uint32_t expect = uint32_t(crc32(0, p, uInt(size)));
    EXPECT_EQ(crc32_update(0, p, size), expect) << size;
    for (size_t split : {size_t(0), size / 3, size / 2, size}) {
      EXPECT_EQ(crc32_update(crc32_update(0, p, split), p + split, size - split), expect)
          << size << " split at " << split;
    }
  }
  // The check value of the usual definition.
  EXPECT_EQ(crc32_update(0, reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
}

}  // namespace
