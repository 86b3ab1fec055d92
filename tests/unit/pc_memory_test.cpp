// Tests of the address space: segment:offset access that never leaves it.
#include <gtest/gtest.h>

#include "pc/memory.h"

namespace {

struct GeometryCase {
  int cols, rows;
  uint16_t page_size;
};

TEST(BiosGeometry, WritesColumnsRowsAndAPageOfWholeBlocks) {
  const GeometryCase cases[] = {
      {80, 25, 4096},    {40, 25, 2048}, {80, 50, 8192},
      {132, 43, 0x2D00}, {1, 1, 256},    {255, 256, 0xFF00},  // larger than 16 bits can hold
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows);
    pc::clear_memory();
    pc::pokew(pc::BIOS_DATA_SEG, pc::BDA_COLUMNS, 0xFFFF);
    pc::set_bios_geometry(c.cols, c.rows);
    EXPECT_EQ(pc::peekw(pc::BIOS_DATA_SEG, pc::BDA_COLUMNS), c.cols);
    EXPECT_EQ(pc::peek(pc::BIOS_DATA_SEG, pc::BDA_ROWS_MINUS_1), c.rows - 1);
    EXPECT_EQ(pc::peekw(pc::BIOS_DATA_SEG, pc::BDA_PAGE_SIZE), c.page_size);
  }
}

TEST(AddressSpace, HoldsEveryOffsetOfTheHighestSegment) {
  pc::clear_memory();
  pc::pokew(0xFFFF, 0xFFFE, 0xBEEF);
  EXPECT_EQ(pc::peekw(0xFFFF, 0xFFFE), 0xBEEF);
  // A word at the last offset of a segment wraps to its offset 0.
  pc::pokew(pc::COLOUR_VIDEO_SEG, 0xFFFF, 0x1234);
  EXPECT_EQ(pc::peek(pc::COLOUR_VIDEO_SEG, 0xFFFF), 0x34);
  EXPECT_EQ(pc::peek(pc::COLOUR_VIDEO_SEG, 0x0000), 0x12);
}

}  // namespace
