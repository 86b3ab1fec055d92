// Collections read from a ZIP archive: the same windows, viewer lines and
// search results as from the unpacked directory; which member is the index;
// which members a name from the index opens; and every kind of bad archive,
// each with its documented result.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "browser/layout.h"
#include "browser/main_loop.h"
#include "browser/search.h"
#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/line_reader.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"
#include "script_host/script_host.h"
#include "tests/support/index_fixture.h"
#include "tests/support/screen_globals.h"
#include "tests/support/stepping_clock.h"
#include "tests/support/table_invariants.h"
#include "tests/support/zip_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Members = std::vector<std::pair<std::string, std::string>>;

const char CANT_READ[] = "Error: can't read index file ";

// Keys pressed during a search are read and dropped by it; held this many
// polls, a key arrives after any search of these tests has ended.
constexpr int AFTER_SEARCH = 100000;

// The clock of a machine a hundred times slower than this one (or as busy):
// each search takes a hundred times as many key polls.
int64_t slow_machine_clock() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec) * 100;
}

// F for text (case-sensitive, not whole-word), then N steps times, then
// (with abort_after) F for a text that is nowhere, stopped by Esc after that
// many lines, and N to go on from there: where each search ended, and the
// screen after each. The searches without an Esc run on the search's own
// clock and workers, whose timing must not change their results; the one
// that Esc stops polls after each line (SteppingClock), so that it stops at
// the same line however fast the machine is.
std::string search_results(const char* text, int steps, int abort_after = 0, int step_key = 'n') {
  ScreenGlobalsGuard screen_globals;
  pc::ScriptHost host{80, 25};
  host.logging = false;
  host.max_empty_polls = 1'000'000;
  reset_search_state();
  reset_ranges();
  setup_screen();
  std::string out;
  const int runs = steps + 1 + (abort_after > 0 ? 2 : 0);
  for (int i = 0; i < runs; i++) {
    if (i == 0 || i == steps + 1) {
      host.push_key('f');
      host.push_text(i == 0 ? text : "absent");
      host.push_key(KEY_ENTER);
      host.push_key('y');
      host.push_key('n');
      if (i > 0) host.push_key(KEY_ESC, abort_after);
    } else {
      host.push_key(step_key);
    }
    host.push_key(KEY_ALT_X, AFTER_SEARCH);
    if (i == steps + 1) {
      SteppingClock clock;
      main_loop();
    } else {
      main_loop();
    }
    out += match_found ? "match " + std::to_string(search_file) + ":" +
                             std::to_string(search_line) + ":" + std::to_string(search_col) + "\n"
                       : "no match\n";
    out += "at " + std::to_string(search_file) + ":" + std::to_string(search_line) + "\n";
    out += host.dump();
  }
  reset_search_state();
  return out;
}

class ArchiveTest : public TempDirTest {
 protected:
  static LoadResult load_zip(const std::string& bytes, const char* name = "COLL.ZIP") {
    write_file(name, bytes);
    return try_load_index(name);
  }
  static std::string opened(const char* name) { return first_line_of_source(name); }
};

// A random collection: file lines that name members in other cases, twins
// that differ only in case, missing files, CR LF and CR-only line ends,
// Ctrl-Z, long lines, NUL bytes, bytes 80h to FFh.
struct Generated {
  std::string index;
  Members sources;
};

Generated generate(unsigned seed) {
  std::mt19937 gen(seed);
  auto pick = [&](int n) { return int(gen() % unsigned(n)); };
  Generated g;
  std::string files;
  const int count = 3 + pick(12);
  for (int i = 0; i < count; i++) {
    std::string name = "F" + std::to_string(i) + (pick(2) ? ".C" : ".TXT");
    files += "* " + name + "   file " + std::to_string(i) + "\n";
    if (pick(3) == 0) files += "   a description\n";
    if (pick(6) == 0) continue;  // named but missing
    std::string stored = name;
    if (pick(3) == 0) {
      for (char& c : stored) c = char(tolower(c));
    }
    std::string text;
    const int lines = pick(4) == 0 ? 4090 + pick(10) : pick(60);
    const char* ends[] = {"\n", "\r\n", "\r", "\n\r\r"};
    const char* end = ends[pick(4)];
    for (int l = 0; l < lines; l++) {
      switch (pick(8)) {
        case 0: text += std::string(size_t(200 + pick(400)), char('a' + pick(26))); break;
        case 1: text += "the needle at " + std::to_string(l); break;
        case 2: text += std::string("nul\0byte", 8); break;
        case 3: text += "\x80\xb0\xff high"; break;
        default: text += "line " + std::to_string(l) + " of " + name;
      }
      text += end;
    }
    if (pick(5) == 0) text += "\x1a after the end, a needle\n";
    g.sources.emplace_back(stored, text);
    // A twin in another case: the first in byte order is the one found.
    if (stored == name && pick(4) == 0) {
      std::string twin = name;
      twin[0] = 'f';
      g.sources.emplace_back(twin, "twin needle of " + name + "\n");
    }
  }
  g.index = index_text("Generated " + std::to_string(seed), files);
  return g;
}

}  // namespace

// The plain version is the directory: every generated collection, packed,
// gives the same windows, the same viewer lines for every file and the same
// search results, screens included.
TEST_F(ArchiveTest, SameAsTheDirectory) {
  for (unsigned seed = 1; seed <= 12; seed++) {
    const Generated g = generate(seed);
    const std::string dir_name = "d" + std::to_string(seed);
    ASSERT_EQ(mkdir(dir_name.c_str(), 0755), 0);
    write_file(dir_name + "/KORVELTA.NDX", g.index);
    Members members = {{"KORVELTA.NDX", g.index}};
    for (const auto& [name, text] : g.sources) {
      write_file(dir_name + "/" + name, text);
      members.emplace_back(name, text);
    }
    // The members in random order: the archive's order must not matter.
    std::shuffle(members.begin(), members.end(), std::mt19937(seed));

    ASSERT_TRUE(try_load_index((dir_name + "/KORVELTA.NDX").c_str()).ok);
    const std::string from_dir = everything_loaded();
    const std::string dir_search = search_results("needle", 6, 15 + int(seed) * 5);

    LoadResult r = load_zip(build_zip(members), ("C" + std::to_string(seed) + ".ZIP").c_str());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(check_loaded_table(), "");
    EXPECT_EQ(everything_loaded(), from_dir) << "seed " << seed;
    EXPECT_EQ(search_results("needle", 6, 15 + int(seed) * 5), dir_search) << "seed " << seed;
    // On a slow or busy machine the searches poll the keyboard more often,
    // and the results stay the same.
    const auto saved_clock = search_clock_ns;
    search_clock_ns = slow_machine_clock;
    EXPECT_EQ(search_results("needle", 6, 15 + int(seed) * 5), dir_search) << "seed " << seed;
    search_clock_ns = saved_clock;
  }
}

TEST_F(ArchiveTest, WhichMemberIsTheIndex) {
  static const char OUTLINE[] = "(the outline)";
  const struct Case {
    const char* what;
    std::vector<std::string> members;  // each an index whose title is its name
    const char* argument_tail;         // after "COLL.ZIP"
    const char* chosen;                // the member loaded, null: the loader's message
  } cases[] = {
      {"the default name", {"A.NDX", "KORVELTA.NDX"}, "", "KORVELTA.NDX"},
      {"in any case, in a folder", {"coll/korvelta.Ndx"}, "", "coll/korvelta.Ndx"},
      {"the shortest path",
       {"a/bc/KORVELTA.NDX", "sub/KORVELTA.NDX", "sub/x/KORVELTA.NDX"},
       "",
       "sub/KORVELTA.NDX"},
      {"equal lengths: byte order",
       {"b/KORVELTA.NDX", "B/KORVELTA.NDX", "a/KORVELTA.NDX"},
       "",
       "B/KORVELTA.NDX"},
      {"the only .NDX", {"README.TXT", "sub/Other.ndx"}, "", "sub/Other.ndx"},
      // No index member: the outline of the members, named after the archive.
      {"two .NDX and no default", {"ONE.NDX", "TWO.NDX"}, "", OUTLINE},
      {"no index at all", {"README.TXT"}, "", OUTLINE},
      {"a name ending in KORVELTA.NDX is not it", {"XKORVELTA.NDX", "B.NDX"}, "", OUTLINE},
      {"a member by path", {"KORVELTA.NDX", "sub/OTHER.NDX"}, "/sub/OTHER.NDX", "sub/OTHER.NDX"},
      {"a member by path in another case", {"sub/OTHER.NDX"}, "/SUB/other.ndx", "sub/OTHER.NDX"},
      {"the exact name before another case",
       {"SUB/OTHER.NDX", "sub/other.ndx"},
       "/sub/other.ndx",
       "sub/other.ndx"},
      {"a member by path that is missing", {"KORVELTA.NDX"}, "/MISSING.NDX", nullptr},
      {"only the archive and a slash", {"KORVELTA.NDX"}, "/", nullptr},
      {"a path is never normalised", {"sub/OTHER.NDX"}, "/./sub/OTHER.NDX", nullptr},
      {"a member below a member", {"KORVELTA.NDX"}, "/KORVELTA.NDX/X", nullptr},
  };
  for (const Case& c : cases) {
    Members members;
    for (const std::string& m : c.members) members.emplace_back(m, index_text(m, "* A.C\n"));
    write_file("COLL.ZIP", build_zip(members));
    const std::string argument = std::string("COLL.ZIP") + c.argument_tail;
    LoadResult r = try_load_index(argument.c_str());
    if (c.chosen == OUTLINE) {
      ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
      EXPECT_EQ(window_line(WIN_NOTES, 0), " COLL.ZIP") << c.what;
      EXPECT_EQ(window_table[WIN_FILES].count, int32_t(c.members.size())) << c.what;
    } else if (c.chosen == nullptr) {
      EXPECT_FALSE(r.ok) << c.what;
      EXPECT_EQ(r.code, 255) << c.what;
      EXPECT_EQ(r.message, CANT_READ + argument + "\n") << c.what;
    } else {
      ASSERT_TRUE(r.ok) << c.what << ": " << r.message;
      EXPECT_EQ(window_line(WIN_NOTES, 0), std::string(" ") + c.chosen) << c.what;
    }
  }
}

// Directories, links and members that cannot be opened are never taken for
// the index; a path whose leading file is no archive reaches nothing.
TEST_F(ArchiveTest, IndexMembersThatAreNoFiles) {
  std::vector<ZipMemberSpec> members(4);
  members[0].name = "KORVELTA.NDX";
  members[0].data = "/etc/passwd";
  members[0].unix_mode = 0120777;  // a symbolic link
  members[1].name = "LINKED.NDX";
  members[1].data = "KORVELTA.NDX";
  members[1].unix_mode = 0120777;
  members[2].name = "sub/";
  members[2].unix_mode = 040755;
  members[3].name = "sub/REAL.NDX";
  members[3].data = index_text("real", "");
  ASSERT_TRUE(load_zip(build_zip(members)).ok);
  EXPECT_EQ(window_line(WIN_NOTES, 0), " real");

  members[3].encrypt = true;
  LoadResult r = load_zip(build_zip(members));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, std::string(CANT_READ) + "COLL.ZIP\n");

  write_file("PLAIN.TXT", index_text("plain", ""));
  r = try_load_index("PLAIN.TXT/KORVELTA.NDX");
  EXPECT_EQ(r.message, std::string(CANT_READ) + "PLAIN.TXT/KORVELTA.NDX\n");
  ASSERT_EQ(mkdir("dir.zip", 0755), 0);
  write_file("dir.zip/KORVELTA.NDX", index_text("in a directory", ""));
  r = try_load_index("dir.zip/KORVELTA.NDX");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_line(WIN_NOTES, 0), " in a directory");
}

TEST_F(ArchiveTest, WhichMemberANameOpens) {
  std::vector<ZipMemberSpec> m;
  auto add = [&](const std::string& name, const std::string& data, uint32_t mode = 0100644) {
    ZipMemberSpec s;
    s.name = name;
    s.data = data;
    s.unix_mode = mode;
    m.push_back(s);
  };
  add("coll/KORVELTA.NDX", index_text("t", "* A.C\n"));
  add("coll/EXACT.C", "exact\n");
  add("coll/exact.c", "other case\n");
  add("coll/Twin.c", "Twin\n");
  add("coll/tWin.c", "tWin\n");
  add("coll/TWIN.c", "TWIN\n");
  add("coll/lower.c", "lower\n");
  add("A.C", "not in the folder\n");
  add("coll/sub/B.C", "below the folder\n");
  add("coll/../C.C", "dot dot\n");
  add("/coll/D.C", "absolute\n");
  add("coll/E\\F.C", "backslash\n");
  add("coll\\G.C", "backslash folder\n");
  add("coll/NULQX.C", "nul\n");  // patched to NUL below
  add("coll/H\x80\xff.C", "high bytes\n");
  add("coll/LINK.C", "/etc/passwd", 0120777);
  add("coll/DIR.C/", "", 040755);
  add("coll/FIFO.C", "fifo\n", 010644);
  add("coll/DOSDIR.C", "");
  add("coll/LOCKED.C", "secret\n");
  m.back().encrypt = true;
  add("coll/ODD.C", "odd method\n");
  add("coll/TRAD.C", "claims the old encryption\n");
  add("coll/LONGNAME.TXT", "twelve\n");
  add("coll/LONGNAME.TXTX", "thirteen\n");
  add("coll/EMPTY.C", "");
  std::string zip = build_zip(m);
  patch_bytes(zip, "NULQX", std::string("NUL\0X", 5));
  // ODD.C gets a compression method nobody knows; DOSDIR.C the MS-DOS
  // directory attribute from a DOS-made archive.
  const size_t odd = central_header(zip, "coll/ODD.C");
  ASSERT_NE(odd, std::string::npos);
  patch_le(zip, odd + 10, 77, 2);
  const size_t local = uint8_t(zip[odd + 42]) | size_t(uint8_t(zip[odd + 43])) << 8;
  patch_le(zip, local + 8, 77, 2);
  // TRAD.C says it is encrypted the traditional PKWARE way (flag bit 0).
  const size_t trad = central_header(zip, "coll/TRAD.C");
  ASSERT_NE(trad, std::string::npos);
  zip[trad + 8] = char(zip[trad + 8] | 1);
  const size_t trad_local = uint8_t(zip[trad + 42]) | size_t(uint8_t(zip[trad + 43])) << 8;
  zip[trad_local + 6] = char(zip[trad_local + 6] | 1);
  const size_t dosdir = central_header(zip, "coll/DOSDIR.C");
  ASSERT_NE(dosdir, std::string::npos);
  zip[dosdir + 5] = 0;  // made by MS-DOS
  patch_le(zip, dosdir + 38, 0x10, 4);
  ASSERT_TRUE(load_zip(zip).ok);

  const struct Case {
    const char* name;
    const char* first_line;
  } cases[] = {
      {"EXACT.C", "exact"},
      {"exact.c", "other case"},
      {"Exact.C", "exact"},  // the first in byte order
      {"twin.C", "TWIN"},
      {"LOWER.C", "lower"},
      {"A.C", "<none>"},
      {"B.C", "<none>"},
      {"C.C", "<none>"},
      {"D.C", "<none>"},
      {"F.C", "<none>"},
      {"G.C", "<none>"},
      {"NUL", "<none>"},
      // libzip reads a NUL byte in a name as a blank; a name from the index
      // never has a blank after its first character.
      {"NUL X.C", "nul"},
      {"H\x80\xff.C", "high bytes"},
      {"h\x80\xff.c", "high bytes"},
      {"H\xa0\xff.C", "<none>"},  // only A to Z fold
      {"LINK.C", "<none>"},
      {"DIR.C", "<none>"},
      {"FIFO.C", "<none>"},
      {"DOSDIR.C", "<none>"},
      {"LOCKED.C", "<none>"},
      {"ODD.C", "<none>"},
      {"TRAD.C", "<none>"},
      {"longname.txt", "twelve"},
      {"LONGNAME.TXTX", "<none>"},  // longer than any name from the index
      {"EMPTY.C", "<empty>"},
      {"KORVELTA.NDX", "| +++ t"},
  };
  for (const Case& c : cases) EXPECT_EQ(opened(c.name), c.first_line) << c.name;
  // Names that are no plain names are never looked up.
  for (const char* name : {"sub/B.C", "../C.C", "/etc/passwd", "E\\F.C", ".", "..", ""}) {
    EXPECT_EQ(opened(name), "<none>") << name;
  }
  // Nothing of the archive's names leaks into the directory: a file of a
  // member's name next to the archive is not opened either.
  write_file("A.C", "outside\n");
  EXPECT_EQ(opened("A.C"), "<none>");
}

// An archive that cannot be read at all gives the loader's message with the
// argument as typed; a file that has the name but is no archive is an index
// file like any other.
TEST_F(ArchiveTest, DamagedArchivesAndImpostors) {
  const std::string good = build_zip(Members{{"KORVELTA.NDX", index_text("t", "* A.C\n")},
                                             {"A.C", std::string(20000, 'a') + "\n"}});
  ASSERT_TRUE(load_zip(good).ok);
  for (size_t keep : {size_t(4), size_t(30), good.size() / 2, good.size() - 23, good.size() - 1}) {
    LoadResult r = load_zip(good.substr(0, keep));
    EXPECT_FALSE(r.ok) << "cut to " << keep;
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(r.message, std::string(CANT_READ) + "COLL.ZIP\n") << "cut to " << keep;
  }
  const struct {
    const char* what;
    std::string bytes;
    const char* message;  // null: loads
  } cases[] = {
      {"a signature and nothing else", "PK\x03\x04", "Error: can't read index file COLL.ZIP\n"},
      // No index in it: the outline of a tree of no files.
      {"an empty archive's end record alone", std::string("PK\x05\x06", 4) + std::string(18, '\0'),
       nullptr},
      {"a signature, then noise", "PK\x03\x04" + std::string(5000, '\x5a'),
       "Error: can't read index file COLL.ZIP\n"},
      {"an index named like an archive", index_text("t", "* A.C\n"), nullptr},
      {"an empty file", "", "Error: unexpected end of file\n"},
      {"PK but no signature: an index", "PK\x03\x05" + index_text("t", ""), nullptr},
  };
  for (const auto& c : cases) {
    LoadResult r = load_zip(c.bytes);
    if (c.message == nullptr) {
      EXPECT_TRUE(r.ok) << c.what << ": " << r.message;
    } else {
      EXPECT_EQ(r.message, c.message) << c.what;
      EXPECT_EQ(r.code, 255) << c.what;
    }
  }
}

// A member whose stored sizes or CRC lie, or whose archive is cut while it
// is shown: the lines read before the fault, then the damaged marker, and
// the viewer goes on.
TEST_F(ArchiveTest, MembersThatLie) {
  std::string text;
  for (int i = 0; i < 3000; i++) text += "line " + std::to_string(i) + "\n";
  const Lines all = [&] {
    Lines l;
    for (int i = 0; i < 3000; i++) l.push_back("line " + std::to_string(i));
    return l;
  }();
  std::vector<ZipMemberSpec> members(2);
  members[0].name = "KORVELTA.NDX";
  members[0].data = index_text("t", "* A.C\n");
  members[1].name = "A.C";
  members[1].data = text;
  const std::string good = build_zip(members);

  // Each result: the lines shown are a prefix of the file's, and the marker
  // follows them when the member is damaged. libzip goes by the deflated
  // stream's own end, not by the stored sizes, and finds a CRC mismatch at
  // the member's end, after its text; a size that differs from the one the
  // header gives is damage too.
  auto shows_prefix = [&](const std::string& what, const std::string& zip, size_t at_least,
                          size_t at_most, bool damaged) {
    ASSERT_TRUE(load_zip(zip).ok) << what;
    EXPECT_TRUE(load_viewer_file(0)) << what;
    Lines shown = window_lines(WIN_VIEWER);
    const Window& v = window_table[WIN_VIEWER];
    ASSERT_GT(v.count, 0) << what;
    EXPECT_EQ(v.lines[v.count - 1] == damaged_marker, damaged) << what;
    if (damaged) shown.pop_back();
    EXPECT_GE(shown.size(), at_least) << what;
    EXPECT_LE(shown.size(), at_most) << what;
    ASSERT_LE(shown.size(), all.size()) << what;
    for (size_t i = 0; i + 1 < shown.size(); i++) {
      ASSERT_EQ(shown[i], all[i]) << what << " line " << i;
    }
    if (!shown.empty()) {
      EXPECT_EQ(all[shown.size() - 1].rfind(shown.back(), 0), 0u) << what;
    }
  };
  const size_t a = central_header(good, "A.C");
  ASSERT_NE(a, std::string::npos);
  const size_t local = uint8_t(good[a + 42]) | size_t(uint8_t(good[a + 43])) << 8;
  uint32_t comp = 0;
  for (int i = 3; i >= 0; i--) comp = comp << 8 | uint8_t(good[a + 20 + size_t(i)]);
  struct Patch {
    const char* what;
    size_t central_field, local_field;
    uint32_t value;
    size_t at_least, at_most;  // lines shown
    bool damaged;
  } patches[] = {
      {"size claimed smaller", 24, 22, 1000, 3000, 3000, true},
      {"size claimed larger", 24, 22, 1u << 30, 3000, 3000, true},
      {"compressed size smaller", 20, 18, comp / 2, 1, 2999, true},
      {"compressed size far beyond the archive", 20, 18, 0x7fffffff, 3000, 3000, false},
      {"CRC wrong", 16, 14, 0x12345678, 3000, 3000, true},
  };
  for (const Patch& p : patches) {
    std::string zip = good;
    patch_le(zip, a + p.central_field, p.value, 4);
    patch_le(zip, local + p.local_field, p.value, 4);
    shows_prefix(p.what, zip, p.at_least, p.at_most, p.damaged);
    // Files read whole end the same way.
    whole_files = true;
    shows_prefix(std::string(p.what) + ", read whole", zip, p.at_least, p.at_most, p.damaged);
    whole_files = false;
  }
  // The same lies in a ready-made stream that libzip writes as it is told.
  members[1].data = "0123456789abcdef\n";
  members[1].repeat = 2000;
  for (int64_t claimed : {int64_t(10), int64_t(1) << 40}) {
    members[1].claimed_size = claimed;
    ASSERT_TRUE(load_zip(build_zip(members)).ok);
    EXPECT_TRUE(load_viewer_file(0));
    Lines shown = window_lines(WIN_VIEWER);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), damaged_marker) << claimed;
    shown.pop_back();
    for (const std::string& line : shown) ASSERT_EQ(line, "0123456789abcdef");
  }

  // Cut while the collection is open: the viewer shows what came before.
  members[1].repeat = 0;
  members[1].data = text;
  members[1].deflate = false;
  ASSERT_TRUE(load_zip(build_zip(members)).ok);
  const size_t member_at = build_zip(members).find("line 0\n");
  ASSERT_EQ(truncate("COLL.ZIP", off_t(member_at + text.size() / 2)), 0);
  EXPECT_TRUE(load_viewer_file(0));
  Lines shown = window_lines(WIN_VIEWER);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), damaged_marker);
  shown.pop_back();
  EXPECT_GT(shown.size(), 1000u);
  EXPECT_LT(shown.size(), 2000u);
  for (size_t i = 0; i + 1 < shown.size(); i++) ASSERT_EQ(shown[i], all[i]);
}

// A member that inflates to 4.25 GiB of line feeds (ZIP64 sizes): the viewer
// stops at its line limit at once. One of carriage returns, which make no
// lines, ends after 8 MiB of text.
TEST_F(ArchiveTest, MemberThatInflatesToGigabytes) {
  std::vector<ZipMemberSpec> members(3);
  members[0].name = "KORVELTA.NDX";
  members[0].data = index_text("t", "* LF.C\n* CR.C\n* ZERO.C\n");
  members[1].name = "LF.C";
  members[1].data = std::string(1 << 20, '\n');
  members[1].repeat = (4 << 10) + 256;
  members[2].name = "CR.C";
  members[2].data = std::string(1 << 20, '\r');
  members[2].repeat = (4 << 10) + 256;
  members.push_back(members[2]);
  members[3].name = "ZERO.C";
  members[3].data = std::string(1 << 20, '\0');
  const std::string zip = build_zip(members);
  ASSERT_TRUE(load_zip(zip).ok);
  EXPECT_TRUE(load_viewer_file(0));
  EXPECT_EQ(window_table[WIN_VIEWER].count, 4096);
  EXPECT_EQ(window_table[WIN_VIEWER].lines[4095], truncated_marker);
  EXPECT_TRUE(load_viewer_file(1));
  EXPECT_EQ(window_table[WIN_VIEWER].count, 0);
  EXPECT_TRUE(load_viewer_file(2));
  EXPECT_EQ(window_table[WIN_VIEWER].count, 4096);
  EXPECT_EQ(window_line(WIN_VIEWER, 0), "");
  // The search passes over all three.
  EXPECT_NE(search_results("x", 0).find("no match"), std::string::npos);
}

// 65,536 members and more need ZIP64's end records; all of them can be
// found, also the last one and one in another case.
TEST_F(ArchiveTest, SixtyFiveThousandMembers) {
  std::vector<ZipMemberSpec> members(65537);
  for (size_t i = 0; i < 65536; i++) {
    members[i].name = "M" + std::to_string(i) + ".C";
    members[i].data = i % 1000 == 0 ? "member " + std::to_string(i) + "\n" : "";
    members[i].deflate = false;
  }
  members[65536].name = "KORVELTA.NDX";
  members[65536].data = index_text("many", "* M0.C\n* m65000.c\n* M65535.C\n* M65536.C\n");
  const std::string zip = build_zip(members);
  ASSERT_NE(zip.find("PK\x06\x06"), std::string::npos) << "no ZIP64 end record";
  LoadResult r = load_zip(zip);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(window_line(WIN_NOTES, 0), " many");
  EXPECT_EQ(opened("M0.C"), "member 0");
  EXPECT_EQ(opened("m65000.c"), "member 65000");
  EXPECT_EQ(opened("M65535.C"), "<empty>");
  EXPECT_EQ(opened("M65536.C"), "<none>");
}

// Members opened, read and closed on several threads at once, as a search
// reading ahead does, while the viewer loads files on this one: each reads
// its own member's bytes whole.
TEST_F(ArchiveTest, SeveralThreadsAtOnce) {
  Members members = {{"KORVELTA.NDX", index_text("t", "* M0.C\n* M1.C\n")}};
  std::vector<std::string> texts;
  for (int i = 0; i < 24; i++) {
    std::string text;
    for (int l = 0; l < 200 + i * 300; l++) {
      text += "member " + std::to_string(i) + " line " + std::to_string(l) + "\n";
    }
    texts.push_back(text);
    members.emplace_back("M" + std::to_string(i) + ".C", text);
  }
  ASSERT_TRUE(load_zip(build_zip(members)).ok);
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&, t] {
      std::mt19937 gen{unsigned(t)};
      for (int round = 0; round < 60; round++) {
        const int i = int(gen() % texts.size());
        const std::string name = "m" + std::to_string(i) + ".c";
        // Several open at once on one thread too.
        ByteSource* a = open_source_bytes(name.c_str());
        ByteSource* b = open_source_bytes("M0.C");
        std::string got;
        char buffer[3000];
        long n;
        while (a != nullptr && (n = byte_source_read(a, buffer, sizeof buffer)) > 0) {
          got.append(buffer, size_t(n));
        }
        if (a == nullptr || got != texts[size_t(i)]) ++faults;
        if (b == nullptr || byte_source_read(b, buffer, 6) != 6) ++faults;
        byte_source_close(b);
        byte_source_close(a);
      }
    });
  }
  for (int round = 0; round < 40; round++) {
    EXPECT_TRUE(load_viewer_file(int16_t(round % 2)));
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(faults.load(), 0);
}

// The damaged marker is this program's word about the file, not its text:
// the find, next and previous commands pass it over, read ahead or not.
TEST_F(ArchiveTest, SearchPassesTheDamagedMarkerOver) {
  std::vector<ZipMemberSpec> members(4);
  members[0].name = "KORVELTA.NDX";
  members[0].data = index_text("t", "* A.C\n* B.C\n* C.C\n");
  members[1].name = "A.C";
  members[1].data = "whole\n";
  members[2].name = "B.C";
  members[2].data = "its CRC lies\n";
  members[3].name = "C.C";
  members[3].data = "Damaged is a word here\n";
  std::string zip = build_zip(members);
  const size_t b = central_header(zip, "B.C");
  ASSERT_NE(b, std::string::npos);
  const size_t local = uint8_t(zip[b + 42]) | size_t(uint8_t(zip[b + 43])) << 8;
  patch_le(zip, b + 16, 0x12345678, 4);
  patch_le(zip, local + 14, 0x12345678, 4);
  ASSERT_TRUE(load_zip(zip).ok);
  std::string found = search_results("Damaged", 1);
  EXPECT_EQ(found.substr(0, found.find("\nat ")), "match 2:0:0") << found;
  EXPECT_EQ(found.find("match 1:"), std::string::npos) << found;
  found = search_results("Damaged", 1, 0, 'p');
  EXPECT_EQ(found.substr(0, found.find("\nat ")), "match 2:0:0") << found;
  EXPECT_EQ(found.find("match 1:"), std::string::npos) << found;
}
