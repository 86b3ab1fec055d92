#pragma once
// The fast search against the plain one on one collection: the same chain
// of searches runs first with search_next, keys and all, then with
// plain_search_next told where each Esc was seen, and the state after every
// search must be the same. Shared by the unit test and the fuzzer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DiffFile {
  std::string name;  // as stored in the directory
  std::string bytes;
};

struct DiffSearch {
  // NEXT and PREV go on from where the search before left it, forwards (N)
  // or backwards (P).
  enum Start : uint8_t { FROM_LISTS, FROM_VIEWER, NEXT, PREV };
  Start start = FROM_LISTS;
  int16_t viewer_line = 0;  // FROM_VIEWER: the Files line shown, and the viewer's top line
  int16_t viewer_top = 0;
  std::string text;  // FROM_LISTS and FROM_VIEWER: the find text and options
  bool ignore_case = false;
  bool whole_word = false;
  bool regex = false;   // the text is a pattern (--regex)
  int esc_hold = -1;    // polls before an Esc shows; -1: no Esc
  int other_hold = -1;  // the same for another key, which must be dropped
};

struct DiffStats {
  int searches = 0;
  int matches = 0;
  int aborts = 0;
  unsigned long fast_opens = 0;  // files the fast searches opened
  unsigned long fast_bytes = 0;  // and the bytes they read of them
};

// Writes a collection into dir: KORVELTA.NDX with one section and group
// whose Files window holds files_lines, and the files.
void write_diff_collection(const std::string& dir, const std::vector<std::string>& files_lines,
                           const std::vector<DiffFile>& files);

// files_lines are the lines of the Files window, in order; threads as for
// search_threads, for the first threaded_searches searches of the chain (the
// later ones read their files inline); whole: the files read whole
// (whole_files). The empty string when every state agreed, else what
// differed.
std::string search_differential(const std::vector<std::string>& files_lines,
                                const std::vector<DiffFile>& files,
                                const std::vector<DiffSearch>& searches, int threads,
                                DiffStats* stats = nullptr, bool whole = false,
                                size_t threaded_searches = SIZE_MAX);
