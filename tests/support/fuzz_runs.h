#pragma once
// One run of each fuzz target, shared by the libFuzzer harnesses and the
// regression test that replays the inputs they found. Each returns an empty
// string when every check passed, else a description of the fault; a memory
// fault is left to the sanitizers.
#include <cstddef>
#include <cstdint>
#include <string>

// The bytes are an index file: loading it either succeeds, leaving a table
// that check_loaded_table accepts, or ends with one of the loader's messages
// (for bytes that begin like a ZIP archive also the one for an index it
// cannot reach: they are opened as an archive).
std::string fuzz_index_run(const uint8_t* data, size_t size);

// The bytes are a collection and a key sequence, in parts separated by the
// byte 1Eh: the index file, then up to four source files (named A.C, B.C,
// C.C and D.C), then the keys. A single part is an index with no keys. The
// keys run through the real key loop on the script host; the table is
// checked every time the program waits for a key. The search reads its files
// as it takes them, with no worker threads (the search fuzzer runs it with
// them).
//
// Key bytes: 00 up, 01 down, 02 PgUp, 03 PgDn, 04 Home, 05 End, 06 left,
// 07 right, 08 backspace, 09-0C F1-F4, 0D Enter, 0E Del, 0F resize (two
// bytes: columns 1-255, rows 1-256), 10 Esc during a search (one byte: the
// lines it waits), 11 another key during a search (one byte: the lines it
// waits), 12 a raw key (two bytes: scan code, character), 13 Alt-X, 1B Esc,
// other bytes below 20h a key with that scan code and no character, 20h and
// above the character itself. Only the first FUZZ_KEY_LIMIT bytes of the keys
// are read: every key redraws the whole screen, and left alone the fuzzer
// grows its inputs to thousands of keys, each run many times dearer, where a
// few hundred reach every dialog and limit (the find text holds 79
// characters).
constexpr size_t FUZZ_KEY_LIMIT = 256;

struct BrowseStats {
  bool loaded = false;  // the index loaded and the key loop ran
  int checks = 0;       // waits for a key at which the table was checked
  int matches = 0;      // searches that ended on a match
};
std::string fuzz_browse_run(const uint8_t* data, size_t size, BrowseStats* stats = nullptr);

// The bytes make an archive, which is loaded as the collection and browsed
// with keys as above. The first byte chooses how. Odd: the bytes after it
// up to the last separator are the archive as it is (of any format the
// program tells by its content: ZIP, a self-extractor, LZH, 7z, tar, ...),
// the part after that the keys. Even: the parts after it are the index, up to four sources and the
// keys, as above, written by libzip into an archive as members
// korvelta.ndx, A.C, B.C, C.C and D.C (in the folder dos/ if bit 4 is set);
// bits 1 to 3 store A.C, B.C and C.C instead of deflating them, and with
// bit 7 set such a stored source is a symbolic link. With bit 5 set, they are
// written by libarchive instead, into a 7z archive if bit 6 is set and a tar
// through gzip if not, and bits 1 to 3 make A.C to C.C directories. The
// loader may also end with its message for an index it cannot reach. The
// search reads the members ahead on one worker thread, while the key loop may
// read them too, when the bit the kind of archive leaves free is set: bit 6
// for members by libzip, bit 7 for members by libarchive, bit 5 for an
// archive as it is; else without workers.
std::string fuzz_archive_run(const uint8_t* data, size_t size, BrowseStats* stats = nullptr);

constexpr uint8_t FUZZ_PART_SEPARATOR = 0x1E;

// The fast search against the plain one on a collection and a chain of
// searches taken from the bytes, in parts separated by the byte 1Eh. The
// first is the chain: a byte of options (bit 0 ignore case, bit 1 whole
// word, bits 2-3 the worker threads of the chain's first two searches, the
// later ones reading inline, bit 4 the files read whole), the text's length
// (1 to 8) and the text, then two bytes per search (the start modulo 3: 0 N,
// or P when bit 2 is set, 1 from the lists, 2 from the viewer, with the
// Files line and the top line in the high bits; the polls before an Esc, FFh
// none). The other parts are up to six source files, F0.C to F5.C; the Files
// window lists them with a missing name and a description line between them.
// stats, when given, counts the searches, matches and aborts of the chain.
struct DiffStats;
std::string fuzz_search_run(const uint8_t* data, size_t size, DiffStats* stats = nullptr);
