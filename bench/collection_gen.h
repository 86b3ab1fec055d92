#pragma once
// Deterministic test collections: an index file and the C sources it names,
// the same bytes for the same seed. The benchmarks, the comparison with grep
// and the fuzz and end-to-end tests build their collections with it.
#include <cstdint>
#include <string>

struct CollectionSpec {
  uint64_t seed = 1;
  // The outline. The defaults are the most an index can hold: every file
  // line is a head line, so there is one source file per file line.
  int sections = 64;
  int groups = 256;
  int file_lines = 2048;
  int notes = 256;  // lines of the Notes window, header lines included
  // Source files: each gets lines_per_file lines, varied by up to
  // line_spread either way.
  int lines_per_file = 400;
  int line_spread = 100;
  bool write_sources = true;  // false: the index names files that do not exist
  // Occurs in the last line of the last file and nowhere else, as a whole
  // word, in no other mix of capitals.
  std::string needle = "xyzzy_needle";
  // Shaped like a real tree of DOS sources: CR LF ends, files of mixed
  // sizes (lines_per_file is then about the median; a few reach 13 times
  // it, never 4000 lines),
  // a third ended with a Ctrl-Z, one in twenty with a line past 255
  // characters; DOS_COMMON on one line in eight, DOS_SIXTY_FOUR on 64 lines
  // of the collection.
  bool dos = false;
};

constexpr const char* DOS_COMMON = "common";
constexpr const char* DOS_SIXTY_FOUR = "sixty_four";

// File name (8.3, capitals) of the file named by file line i.
std::string collection_file_name(int i);

// Writes dir/KORVELTA.NDX and, unless write_sources is false, every source
// file into dir (which must exist). Returns false with a message on a write
// error.
bool generate_collection(const std::string& dir, const CollectionSpec& spec, std::string* error);

// Writes one C source file of exactly line_count lines (LF ends); when
// last_line is not null it replaces the last line.
bool write_c_source(const std::string& path, uint64_t seed, int line_count, const char* last_line);

// The text of such a file, each line 0 to 120 characters, with tabs.
std::string c_source_text(uint64_t seed, int line_count, const char* last_line);
