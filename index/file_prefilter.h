#pragma once
// Telling from a source file's raw bytes whether any line the viewer loader
// would store for it can hold the find text, without storing the lines. The
// proof covers the common clean file: no NUL, no Ctrl-Z, every CR part of a
// CR LF, every line shorter than 255 bytes. There the stored lines are the
// bytes between the line feeds (a CR LF's CR dropped), so the text is in a
// stored line exactly when it is in the bytes, whole words and case folding
// included. Any other file is left to the loader and the line scan.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "index/text_match.h"

// The lines of a file as its bytes come in.
struct TextShape {
  size_t scanned = 0;     // bytes looked at so far
  size_t line_start = 0;  // where the current line begins
  int lines = 0;          // line feeds seen
  bool dirty = false;     // a byte or a line the proof does not cover
  bool full = false;      // the last line the viewer keeps has ended
  bool done = false;      // dirty, full, or every byte looked at
  size_t end = 0;         // when done and not dirty: the bytes that hold the kept lines
};

// Looks at data[shape->scanned, size); at_end: no byte follows data[size - 1].
void shape_feed(TextShape* shape, const uint8_t* data, size_t size, bool at_end);

enum PrefilterVerdict : uint8_t { PREFILTER_NONE, PREFILTER_MATCH, PREFILTER_UNSURE };

// For a shape that is done: NONE when no stored line (nor the truncated
// marker that follows a full file) holds the text, MATCH when one does,
// UNSURE for a dirty file. Looks at the bytes in pieces and gives up with
// UNSURE as soon as *stop (if given) is set.
PrefilterVerdict prefilter_verdict(const TextShape& shape, const MatchText& text,
                                   const uint8_t* data, const std::atomic<bool>* stop);
