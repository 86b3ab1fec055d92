// Collections in LZH archives, made by Debian's jlha and checked with lhasa
// (another reader): the same windows and viewer lines as from the unpacked
// directory at every header level and method, members found from the table
// of headers in any order, self-extractors, damage, and what is not read.
// Skipped with a message where the tools are missing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "collection/archive_lookup.h"
#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "tests/support/index_fixture.h"

namespace {

bool have(const char* tool) {
  return system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string run(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  if (p == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

std::string read_all(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  std::string out;
  if (f == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  fclose(f);
  return out;
}

class LzhTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!have("jlha")) GTEST_SKIP() << "jlha (jlha-utils) is not installed: scripts/install-deps";
  }
  // Packs the files of directory dir (in this order) into archive with
  // jlha's command letters (c, then options: 0 1 2 header level, o5 o6 o7
  // method, z stored).
  static void pack(const std::string& dir, const std::string& options,
                   const std::vector<std::string>& names, const std::string& archive) {
    std::string command = "cd '" + dir + "' && jlha c" + options + " '../" + archive + "'";
    for (const std::string& n : names) command += " '" + n + "'";
    ASSERT_EQ(system((command + " >/dev/null 2>&1").c_str()), 0) << command;
  }
};

}  // namespace

TEST_F(LzhTest, SameAsTheDirectory) {
  std::mt19937 gen(7);
  ASSERT_EQ(mkdir("d", 0755), 0);
  std::vector<std::string> names = {"KORVELTA.NDX"};
  std::string files;
  for (int i = 0; i < 6; i++) {
    const std::string name = "F" + std::to_string(i) + ".C";
    files += "* " + name + "\n";
    if (i == 5) continue;  // named but missing
    std::string text;
    for (int l = 0; l < 40 + i * 900; l++) {
      text += "line " + std::to_string(l) + (gen() % 3 == 0 ? "\r\n" : "\n");
      if (gen() % 50 == 0) text += std::string(300, char('a' + gen() % 26)) + "\n";
    }
    if (i == 2) text += "\x1a after the end\n";
    write_file("d/" + name, text);
    names.push_back(name);
  }
  write_file("d/KORVELTA.NDX", index_text("lzh", files));
  ASSERT_TRUE(try_load_index("d/KORVELTA.NDX").ok);
  const std::string from_dir = everything_loaded();
  // The index last, members in the packer's order: the table is used, not
  // the order of reading.
  std::vector<std::string> order(names.rbegin(), names.rend());
  for (const char* options : {"0", "1", "2", "o6", "o7", "z"}) {
    const std::string archive = std::string("C") + options + ".LZH";
    pack("d", options, order, archive);
    // lhasa shows the names of an archive made for DOS in lower case.
    if (have("lhasa")) {
      const std::string by_lhasa = run("lhasa pq '" + archive + "' f1.c 2>/dev/null");
      EXPECT_TRUE(by_lhasa == read_all("d/F1.C"))
          << options << ": lhasa printed " << by_lhasa.size() << " bytes";
    }
    LoadResult r = try_load_index(archive.c_str());
    ASSERT_TRUE(r.ok) << options << ": " << r.message;
    EXPECT_EQ(everything_loaded(), from_dir) << options;
  }
}

TEST_F(LzhTest, SelfExtractorsDamageAndFolders) {
  ASSERT_EQ(mkdir("d", 0755), 0);
  ASSERT_EQ(mkdir("d/SRC", 0755), 0);
  write_file("d/SRC/KORVELTA.NDX", index_text("in a folder", "* A.C\n* B.C\n"));
  std::string big;
  for (int l = 0; l < 2000; l++) big += "text line " + std::to_string(l) + "\n";
  write_file("d/SRC/A.C", big);
  write_file("d/SRC/B.C", "small\n");
  write_file("d/TOP.C", "at the top\n");
  pack("d", "", {"SRC/KORVELTA.NDX", "SRC/A.C", "SRC/B.C", "TOP.C"}, "F.LZH");
  const std::string lzh = read_all("F.LZH");
  ASSERT_FALSE(lzh.empty());

  std::string stub = "MZ";
  for (int i = 0; i < 4000; i++) stub += char('A' + i % 23);
  write_file("SFX.EXE", stub + lzh);
  for (const char* archive : {"F.LZH", "SFX.EXE", "SFX.EXE/src/korvelta.ndx"}) {
    LoadResult r = try_load_index(archive);
    ASSERT_TRUE(r.ok) << archive << ": " << r.message;
    EXPECT_EQ(window_line(WIN_NOTES, 0), " in a folder") << archive;
    EXPECT_EQ(first_line_of_source("b.c"), "small") << archive;
    EXPECT_EQ(first_line_of_source("TOP.C"), "<none>") << archive;
  }

  // A byte of A.C's compressed data changed: its text ends with the marker.
  std::string damaged = lzh;
  const size_t at = damaged.find("A.C");
  ASSERT_NE(at, std::string::npos);
  damaged[at + 200] = char(damaged[at + 200] ^ 0x55);
  write_file("BAD.LZH", damaged);
  ASSERT_TRUE(try_load_index("BAD.LZH").ok);
  EXPECT_TRUE(load_viewer_file(0));
  const Window& v = window_table[WIN_VIEWER];
  ASSERT_GT(v.count, 0);
  EXPECT_EQ(v.lines[v.count - 1], damaged_marker);
  EXPECT_TRUE(load_viewer_file(1));
  EXPECT_EQ(window_lines(WIN_VIEWER), std::vector<std::string>{"small"});

  // Cut inside A.C: the archive still opens as far as its headers go.
  write_file("CUT.LZH", lzh.substr(0, at + 300));
  LoadResult r = try_load_index("CUT.LZH");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(load_viewer_file(0));
  ASSERT_GT(v.count, 0);
  EXPECT_EQ(v.lines[v.count - 1], damaged_marker);
  EXPECT_EQ(first_line_of_source("B.C"), "<none>");
  EXPECT_STREQ(archive_member_problem("B.C"),
               "no member of that name in the index member's folder");
}

namespace {

// The CRC-16 of LHA (polynomial A001h, reflected, from 0).
uint16_t lha_crc16(const std::string& bytes) {
  uint16_t crc = 0;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; k++) crc = crc & 1 ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

// Replaces a member's stored name (same length) and mends what checks the
// header: the checksum of levels 0 and 1, the header CRC of level 2.
void rename_member(std::string& lzh, const std::string& from, const std::string& to) {
  const size_t at = lzh.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  lzh.replace(at, from.size(), to);
  const size_t head = lzh.rfind("-lh", at) - 2;
  const int level = uint8_t(lzh[head + 20]);
  if (level < 2) {
    const size_t size = uint8_t(lzh[head]);
    unsigned sum = 0;
    for (size_t i = head + 2; i < head + 2 + size; i++) sum += uint8_t(lzh[i]);
    lzh[head + 1] = char(sum & 0xFF);
    return;
  }
  const size_t size = uint8_t(lzh[head]) | size_t(uint8_t(lzh[head + 1])) << 8;
  // The first extended header of jlha's level 2 is the header CRC.
  ASSERT_EQ(lzh[head + 26], '\0');
  lzh[head + 27] = lzh[head + 28] = '\0';
  const uint16_t crc = lha_crc16(lzh.substr(head, size));
  lzh[head + 27] = char(crc & 0xFF);
  lzh[head + 28] = char(crc >> 8);
}

}  // namespace

// Members stored as ../UP.C and ..\UP2.C lie outside the archive's folder:
// the library drops the climb, the look-up never takes them for UP.C and
// UP2.C of the collection, at header level 0 and 2.
TEST_F(LzhTest, NamesThatClimbOutAreNotTheFoldersFiles) {
  ASSERT_EQ(mkdir("d", 0755), 0);
  write_file("d/KORVELTA.NDX", index_text("climbs", "* UP.C\n* UP2.C\n* IN.C\n"));
  write_file("d/ABzUP.C", "outside\n");
  write_file("d/ABzUP2.C", "outside too\n");
  write_file("d/IN.C", "inside\n");
  for (const char* level : {"0", "2"}) {
    const std::string archive = std::string("L") + level + ".LZH";
    pack("d", level, {"KORVELTA.NDX", "ABzUP.C", "ABzUP2.C", "IN.C"}, archive);
    std::string lzh = read_all(archive);
    rename_member(lzh, "ABzUP.C", "../UP.C");
    rename_member(lzh, "ABzUP2.C", "..\\UP2.C");
    write_file(archive, lzh);
    ASSERT_NE(run("lhasa l " + archive).find("up2.c"), std::string::npos)
        << run("lhasa l " + archive);
    LoadResult r = try_load_index(archive.c_str());
    ASSERT_TRUE(r.ok) << archive << ": " << r.message;
    EXPECT_EQ(first_line_of_source("IN.C"), "inside") << archive;
    EXPECT_EQ(first_line_of_source("UP.C"), "<none>") << archive;
    EXPECT_EQ(first_line_of_source("UP2.C"), "<none>") << archive;
  }
}

// Names in lower case, as tools after DOS stored them: an LZH name's case
// tells nothing, so a name found only without regard to case is found as
// any other (no --check finding), which a ZIP member's case still gives.
TEST_F(LzhTest, NamesFoundWithoutRegardToCaseAreNoFinding) {
  ASSERT_EQ(mkdir("d", 0755), 0);
  write_file("d/KORVELTA.NDX", index_text("lower", "* UPPER.C\n"));
  write_file("d/upper.c", "lower case name\n");
  pack("d", "2", {"KORVELTA.NDX", "upper.c"}, "LOW.LZH");
  LoadResult r = try_load_index("LOW.LZH");
  ASSERT_TRUE(r.ok) << r.message;
  SourceFound found;
  ByteSource* source = open_source_found("UPPER.C", &found);
  ASSERT_NE(source, nullptr);
  byte_source_close(source);
  EXPECT_EQ(found.entry, "upper.c");
  EXPECT_FALSE(found.folded);
}
