// Single cells and runs of text, straight into video memory.
#include "pc/memory.h"
#include "screen/screen.h"

namespace {

CellAddr cell_of(uint8_t col, uint8_t row) {
  return scr_cell_addr(uint8_t(col - 1), uint8_t(row - 1));
}

}  // namespace

void scr_put_cell(uint8_t col, uint8_t row, uint8_t attr, uint8_t ch) {
  const CellAddr c = cell_of(col, row);
  pc::poke(c.seg, c.off, ch);
  pc::poke(c.seg, uint16_t(c.off + 1), attr);
}

void scr_put_char(uint8_t col, uint8_t row, uint8_t ch) {
  const CellAddr c = cell_of(col, row);
  pc::poke(c.seg, c.off, ch);
}

void scr_put_attr(uint8_t col, uint8_t row, uint8_t attr) {
  const CellAddr c = cell_of(col, row);
  pc::poke(c.seg, uint16_t(c.off + 1), attr);
}

uint8_t scr_get_char(uint8_t col, uint8_t row) {
  const CellAddr c = cell_of(col, row);
  return pc::peek(c.seg, c.off);
}

uint8_t scr_get_attr(uint8_t col, uint8_t row) {
  const CellAddr c = cell_of(col, row);
  return pc::peek(c.seg, uint16_t(c.off + 1));
}

void scr_get_cell(uint8_t col, uint8_t row, uint8_t* attr, uint8_t* ch) {
  const CellAddr c = cell_of(col, row);
  *ch = pc::peek(c.seg, c.off);
  *attr = pc::peek(c.seg, uint16_t(c.off + 1));
}

// A run goes on in video-memory order: past the last column into the next
// row, and past the end of the segment back to its start.
void scr_write_attr(uint8_t col, uint8_t row, uint8_t attr, const char* text) {
  CellAddr c = cell_of(col, row);
  for (; *text; ++text, c.off = uint16_t(c.off + 2)) {
    pc::poke(c.seg, c.off, uint8_t(*text));
    pc::poke(c.seg, uint16_t(c.off + 1), attr);
  }
}

void scr_write(uint8_t col, uint8_t row, const char* text) {
  CellAddr c = cell_of(col, row);
  for (; *text; ++text, c.off = uint16_t(c.off + 2)) pc::poke(c.seg, c.off, uint8_t(*text));
}
