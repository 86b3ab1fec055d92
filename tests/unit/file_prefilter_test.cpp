// The pre-filter's verdicts on clean files, fed in pieces as the read-ahead
// feeds it, against the stored lines of the same
// bytes: with the literal matcher (which matches the bytes) and with a
// matcher that cannot match bytes, for which only what every match must
// contain can tell.
#include "search/file_prefilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "index/regex_match.h"
#include "index/text_match.h"

namespace {

// Matches as the literal does, but says it cannot match bytes; with
// known false it does not even say what a match must contain.
class LinesOnly final : public Matcher {
 public:
  LinesOnly(const LiteralMatcher& m, bool known) : m_(m), known_(known) {}
  MatchSpan find(const uint8_t* s, size_t len, size_t from, size_t to) const override {
    return m_.find(s, len, from, to);
  }
  size_t next_from(MatchSpan m) const override { return m_.next_from(m); }
  MatchRequired required() const override { return known_ ? m_.required() : MatchRequired{}; }
  bool finds_in_bytes() const override { return false; }
  size_t longest_match() const override { return SIZE_MAX; }

 private:
  const LiteralMatcher& m_;
  bool known_;
};

const char MARKER[] = "*** cut ***";

// The stored lines of a clean file: the bytes between its line feeds, the
// CR before each dropped, up to a Ctrl-Z; after the 'lines'th of them the
// marker.
std::vector<std::string> stored_lines(const std::string& file, int lines) {
  // A Ctrl-Z ends the text.
  const std::string bytes = file.substr(0, file.find('\x1A'));
  std::vector<std::string> out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const bool fed = end != std::string::npos;
    if (!fed) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    if (int(out.size()) == lines) {
      out.push_back(MARKER);
      break;
    }
    start = end + 1;
  }
  return out;
}

bool any_line_matches(const Matcher& m, const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (m.find(reinterpret_cast<const uint8_t*>(l.data()), l.size(), 0, l.size() + 1).found())
      return true;
  return false;
}

// The bytes read in pieces of random size, all of them kept from the
// file's start, as the read-ahead does.
PrefilterVerdict feed(const std::string& bytes, const KeptText& kept, const Matcher& m,
                      std::mt19937& rng) {
  std::vector<uint8_t> buf;
  Prefilter filter;
  size_t pos = 0;
  PrefilterVerdict v = PREFILTER_MORE;
  while (v == PREFILTER_MORE) {
    const size_t got = std::min(bytes.size() - pos, size_t(1 + rng() % 200));
    buf.insert(buf.end(), bytes.begin() + long(pos), bytes.begin() + long(pos + got));
    pos += got;
    v = prefilter_feed(&filter, kept, m, buf.data(), buf.size(), got == 0);
  }
  return v;
}

TEST(FilePrefilter, VerdictsAgreeWithTheStoredLines) {
  std::mt19937 rng(4242);
  const std::string alphabet = "abAB_ ;*\r";
  long matches = 0, nones = 0;
  for (int round = 0; round < 4000; ++round) {
    // A clean file: no NUL, each CR before a line feed, lines shorter than
    // the longest kept, up to its end or a Ctrl-Z.
    std::string bytes;
    const int lines = int(rng() % 40);
    for (int i = 0; i < lines; ++i) {
      const size_t len = rng() % (i % 9 == 0 ? 200 : 30);
      for (size_t k = 0; k < len; ++k) {
        const char c = alphabet[rng() % (alphabet.size() - 1)];
        bytes += c;
      }
      bytes += rng() % 3 == 0 ? "\r\n" : "\n";
    }
    if (rng() % 4 == 0) bytes += "ab";  // a last line without its line feed
    // A DOS editor's end, and bytes after it that no stored line holds (a
    // NUL or a long line among them: they do not spoil the proof).
    // (At a line's start: a CR just before it would not be part of a CR LF.)
    if (rng() % 5 == 0) {
      size_t at = rng() % (bytes.size() + 1);
      while (at > 0 && bytes[at - 1] != '\n') --at;
      bytes.insert(at, std::string("\x1A ab\0", 5) + std::string(300, 'b'));
    }
    std::string text(1 + rng() % 4, ' ');
    for (char& c : text) c = alphabet[rng() % (alphabet.size() - 1)];
    if (round % 50 == 0) text = "cut";  // only in the marker
    const bool ignore_case = rng() % 2, whole_word = rng() % 3 == 0;
    const LiteralMatcher literal(text.data(), text.size(), ignore_case, whole_word);
    const KeptText kept{1 + int(rng() % 45), 254, MARKER};
    const bool truth = any_line_matches(literal, stored_lines(bytes, kept.lines));
    const std::string what = "round " + std::to_string(round) + " text [" + text + "]";

    const PrefilterVerdict exact = feed(bytes, kept, literal, rng);
    ASSERT_EQ(exact, truth ? PREFILTER_MATCH : PREFILTER_NONE) << what;
    matches += truth;
    nones += !truth;

    // Without matching the bytes: never a NONE for a file that matches, and
    // a NONE for every file that does not hold the text anywhere.
    const PrefilterVerdict by_required = feed(bytes, kept, LinesOnly(literal, true), rng);
    if (truth) {
      EXPECT_NE(by_required, PREFILTER_NONE) << what;
    }
    const LiteralMatcher loose(text.data(), text.size(), ignore_case, false);
    if (!any_line_matches(loose, stored_lines(bytes, kept.lines))) {
      EXPECT_EQ(by_required, PREFILTER_NONE) << what;
    }
    // Nothing known: only the lines tell.
    EXPECT_EQ(feed(bytes, kept, LinesOnly(literal, false), rng), PREFILTER_UNSURE) << what;
  }
  EXPECT_GT(matches, 500);
  EXPECT_GT(nones, 500);
}

// A pattern's verdicts: from what every match must contain (RE2's atoms),
// never a NONE for a file one of whose lines matches, and a NONE for many
// that do not; matched line by line in the bytes, exactly those of the
// stored lines.
TEST(FilePrefilter, PatternVerdictsNeverDropAFileThatMatches) {
  std::mt19937 rng(2727);
  const char* const words[] = {"mov", "ah",   ",",  " ",   "4ch", "int",
                               "21h", "push", "bp", "MOV", "\t"};
  const char* const patterns[] = {"mov\\s+ah,\\s*4ch", "(push|pop)\\s+bp", "int\\s+21h$", "^push",
                                  "[0-9]+h"};
  long nones = 0, matches = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    for (int i = 0, lines = int(rng() % 30); i < lines; ++i) {
      for (int k = 0, n = int(rng() % 8); k < n; ++k) bytes += words[rng() % std::size(words)];
      bytes += rng() % 3 == 0 ? "\r\n" : "\n";
    }
    const char* pattern = patterns[rng() % std::size(patterns)];
    std::string error;
    const auto m = make_regex_matcher(pattern, strlen(pattern), rng() % 2, rng() % 3 == 0, &error);
    ASSERT_NE(m, nullptr) << error;
    const KeptText kept{1 + int(rng() % 45), 254, MARKER};
    const bool truth = any_line_matches(*m, stored_lines(bytes, kept.lines));
    const PrefilterVerdict v = feed(bytes, kept, *m, rng);
    if (truth) {
      ASSERT_NE(v, PREFILTER_NONE) << pattern << " in [" << bytes << "]";
    }
    nones += v == PREFILTER_NONE;
    matches += truth;
    // Matched line by line in the bytes: the verdict of the stored lines.
    const ByLinesMatcher by_lines(*m);
    ASSERT_EQ(feed(bytes, kept, by_lines, rng), truth ? PREFILTER_MATCH : PREFILTER_NONE)
        << pattern << " in [" << bytes << "]";
  }
  EXPECT_GT(nones, 300);
  EXPECT_GT(matches, 300);
}

// A text with a line end is in no stored line, though it is in the bytes.
TEST(FilePrefilter, ALineEndIsInNoStoredLine) {
  std::mt19937 rng(1);
  const KeptText kept{100, 254, MARKER};
  for (const char* text : {"a\nb", "a\r", "\n"}) {
    const LiteralMatcher m(text, strlen(text), false, false);
    EXPECT_FALSE(m.finds_in_bytes()) << text;
    EXPECT_EQ(feed("xa\nb\r\nya\r\n", kept, m, rng), PREFILTER_NONE) << text;
  }
}

}  // namespace
