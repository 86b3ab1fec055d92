#pragma once
// --grep against the interactive search on one collection: the lines that
// the plain search's chain of matches stands on (F, then N until the end)
// against the lines grep_collection reports, in order. Shared by the unit
// test and the benchmark's check.
#include <string>
#include <vector>

#include "tests/support/search_differential.h"

struct GrepDiffQuery {
  std::string text;
  bool ignore_case = false;
  bool whole_word = false;
  int16_t first_file = 0;  // the scope: the Files lines [first_file, end_file)
  int16_t end_file = -1;   // -1: to the last
  bool regex = false;      // text is a pattern (--regex, --grep -E)
};

// A line the search stands on: the Files line, the viewer's line (the
// stored piece), the file's line, the line's text.
struct GrepDiffHit {
  int file, line, file_line;
  std::string text;
  bool operator==(const GrepDiffHit&) const = default;
};
// F from the lists, then N until a search ends without a match, by the
// plain search on the loaded collection; each line once.
std::vector<GrepDiffHit> plain_chain(const GrepDiffQuery& q);

// files_lines as for search_differential; threads for the read-ahead of
// grep_collection; whole: the files read whole (whole_files). The empty
// string when both give the same lines, else what differed; *lines gets how
// many lines matched, *opens how many files grep_collection opened and
// *bytes how many bytes it read of them.
std::string grep_differential(const std::vector<std::string>& files_lines,
                              const std::vector<DiffFile>& files,
                              const std::vector<GrepDiffQuery>& queries, int threads,
                              long* lines = nullptr, bool whole = false,
                              unsigned long* opens = nullptr, unsigned long* bytes = nullptr);
