// The search fuzzer's run: its input taken apart into a collection and a
// chain of searches (see fuzz_runs.h), then the fast search against the
// plain one.
#include <string>
#include <vector>

#include "tests/support/fuzz_runs.h"
#include "tests/support/search_differential.h"

std::string fuzz_search_run(const uint8_t* data, size_t size, DiffStats* stats) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == FUZZ_PART_SEPARATOR)
      parts.emplace_back();
    else
      parts.back() += char(data[i]);
  }
  const std::string& head = parts[0];
  if (head.size() < 2) return "";
  const uint8_t options = uint8_t(head[0]);
  const size_t len = 1 + uint8_t(head[1]) % 8;
  if (head.size() < 2 + len) return "";
  std::string text = head.substr(2, len);
  for (char& c : text)
    if (c == '\0') c = 'a';

  std::vector<std::string> lines;
  std::vector<DiffFile> files;
  for (size_t i = 1; i < parts.size() && i <= 6; ++i) {
    const std::string name = "F" + std::to_string(i - 1) + ".C";
    lines.push_back("* " + name + "  a file");
    if (i == 2) lines.push_back("* GONE.C   missing");
    if (i == 3) lines.push_back("   described here");
    files.push_back({name, parts[i]});
  }
  if (lines.empty()) return "";

  std::vector<DiffSearch> chain;
  for (size_t i = 2 + len; i + 1 < head.size() && chain.size() < 12; i += 2) {
    const uint8_t start = uint8_t(head[i]);
    DiffSearch d;
    d.start = start % 3 == 0   ? ((start >> 2) & 1 ? DiffSearch::PREV : DiffSearch::NEXT)
              : start % 3 == 1 ? DiffSearch::FROM_LISTS
                               : DiffSearch::FROM_VIEWER;
    d.viewer_line = int16_t((start >> 2) % lines.size());
    d.viewer_top = int16_t(start >> 5);
    d.text = text;
    d.ignore_case = options & 1;
    d.whole_word = options & 2;
    d.esc_hold = uint8_t(head[i + 1]) == 0xFF ? -1 : uint8_t(head[i + 1]) % 64;
    chain.push_back(d);
  }
  if (chain.empty() || chain[0].start == DiffSearch::NEXT || chain[0].start == DiffSearch::PREV) {
    DiffSearch first;
    first.text = text;
    first.ignore_case = options & 1;
    first.whole_word = options & 2;
    chain.insert(chain.begin(), first);
  }
  // Starting and ending the workers of a search took most of each run,
  // several times what the search itself did: two searches with them (the
  // second mostly one that goes on after a match) exercise the whole
  // read-ahead at a fraction of the cost.
  return search_differential(lines, files, chain, (options >> 2) & 3, stats, (options >> 4) & 1, 2);
}
