#pragma once
// Telling from a source file's raw bytes whether any line the viewer loader
// would store for it holds a match, without storing the lines. The proof
// covers the common clean file: no NUL, every CR part of a CR LF, every line
// shorter than 255 bytes, up to its end or its first Ctrl-Z (which ends the
// text). There the stored lines are the bytes between the line feeds (a CR
// LF's CR dropped), so a matcher that finds in bytes (a literal without a
// line end) matches a stored line exactly when it matches the bytes, whole
// words and case folding included; for any other matcher only the absence of
// what every match must contain is proved. Any other file gets a looser look
// that can only tell that none of its lines holds what every match must
// contain; what neither tells is left to the loader and the line scan.
#include <cstddef>
#include <cstdint>

#include "index/kept_text.h"
#include "index/text_match.h"

// The lines of a file as its bytes come in.
struct TextShape {
  size_t scanned = 0;     // bytes looked at so far
  size_t line_start = 0;  // where the current line begins
  int64_t lines = 0;      // line feeds seen
  bool dirty = false;     // a byte or a line the proof does not cover
  bool full = false;      // the last line the viewer keeps has ended
  bool done = false;      // dirty, full, a Ctrl-Z met, or every byte looked at
  size_t end = 0;         // when done and not dirty: the bytes that hold the kept lines
};

// Looks at data[shape->scanned, size); at_end: no byte follows data[size - 1].
void shape_feed(TextShape* shape, const KeptText& kept, const uint8_t* data, size_t size,
                bool at_end);

enum PrefilterVerdict : uint8_t {
  PREFILTER_MORE,    // the bytes so far do not tell: more are needed
  PREFILTER_NONE,    // no stored line (nor the marker after a full file) holds a match
  PREFILTER_MATCH,   // a stored line does
  PREFILTER_UNSURE,  // only loading the file tells (it is not a clean one, or its bytes
                     // hold what a match must contain and its matcher cannot match them)
};

// The pre-filter of one file as its bytes come in, all of them kept from
// the file's start.
struct Prefilter {
  TextShape shape;
  size_t searched = 0;  // places before this have been tried as the start of a match
};

// Looks at the bytes data[0, size), of which those before the previous
// call's size were seen then; at_end: no byte follows. A match found in the
// clean bytes is a match whatever comes after it, so the verdict can come
// before the end of the file.
PrefilterVerdict prefilter_feed(Prefilter* p, const KeptText& kept, const Matcher& m,
                                const uint8_t* data, size_t size, bool at_end);
// The second look at a file that is not a clean one, fed its bytes from
// the start as they come in: whether one of the literals every match must
// contain (m.required()) is in the bytes before the first Ctrl-Z once every
// CR is dropped, as far as a stored line can reach (every stored line is a
// part of those). Found: only loading the file tells; reach (a Ctrl-Z, or
// the last byte a stored line can hold, passed) or the file's end without
// it: no stored line holds a match.
struct LooseLook {
  size_t fed = 0;      // bytes of the file looked at
  uint64_t taken = 0;  // of them, those not CR
  size_t carried = 0;  // at the front of the scratch: the last bytes taken, where a match may begin
  bool found = false;
  bool reach = false;
};
// Before the first bytes: NONE when no stored line can hold a match, UNSURE
// when nothing is known of what a match must contain or the marker after a
// full file holds it (whether the file is full is not known here), else MORE.
PrefilterVerdict loose_start(const KeptText& kept, const Matcher& m);
// Looks at data[look->fed, size), through scratch (of scratch_size bytes,
// at least 256 more than the longest literal).
void loose_feed(LooseLook* look, const KeptText& kept, const Matcher& m, const uint8_t* data,
                size_t size, uint8_t* scratch, size_t scratch_size);
