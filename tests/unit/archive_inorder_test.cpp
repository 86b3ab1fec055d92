// Collections in archives that libarchive reads in order (7z, tar with its
// filters, ISO 9660), written by libarchive itself: the same windows and
// viewer lines as from the unpacked directory, only the index member's
// folder unpacked, the bound on memory, damage, and members that are no
// files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "collection/archive_format.h"
#include "collection/archive_lookup.h"
#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "tests/support/index_fixture.h"
#include "tests/support/libarchive_fixture.h"

namespace {

const char CANT_READ[] = "Error: can't read index file ";

struct Format {
  const char* format;
  const char* filter;
};
const Format formats[] = {
    {"7zip", ""},      {"ustar", "gzip"}, {"ustar", "bzip2"}, {"ustar", "xz"},
    {"ustar", "zstd"}, {"ustar", ""},     {"iso9660", ""},
};

class InOrderTest : public TempDirTest {};

}  // namespace

TEST_F(InOrderTest, SameAsTheDirectory) {
  std::mt19937 gen(11);
  ASSERT_EQ(mkdir("d", 0755), 0);
  std::vector<ArchiveMemberSpec> members;
  std::string files;
  for (int i = 0; i < 7; i++) {
    const std::string name = "F" + std::to_string(i) + ".C";
    files += "* " + name + "\n";
    if (i == 6) continue;  // named but missing
    std::string text;
    for (int l = 0; l < 30 + i * 700; l++) {
      text += "line " + std::to_string(l) + (gen() % 4 == 0 ? "\r\n" : "\n");
    }
    write_file("d/" + name, text);
    members.push_back({"COLL/" + (i == 3 ? std::string("f3.c") : name), text});
  }
  const std::string index = index_text("in order", files);
  write_file("d/KORVELTA.NDX", index);
  members.push_back({"COLL/KORVELTA.NDX", index});
  members.push_back({"OTHER/F0.C", "another folder\n"});
  members.push_back({"COLL/LINK.C", "F0.C", ArchiveMemberSpec::SYMLINK});
  ASSERT_TRUE(try_load_index("d/KORVELTA.NDX").ok);
  const std::string from_dir = everything_loaded();
  for (const Format& f : formats) {
    const std::string what = std::string(f.format) + " " + f.filter;
    write_file("COLL.ARC", build_archive(f.format, f.filter, members));
    LoadResult r = try_load_index("COLL.ARC");
    ASSERT_TRUE(r.ok) << what << ": " << r.message;
    EXPECT_TRUE(everything_loaded() == from_dir) << what;
    EXPECT_EQ(first_line_of_source("LINK.C"), "<none>") << what;
    EXPECT_STREQ(archive_member_problem("LINK.C"), "the member is a symbolic link") << what;
    // The other folder's index reaches its own members.
    ASSERT_TRUE(try_load_index("COLL.ARC/coll/korvelta.ndx").ok) << what;
    EXPECT_EQ(first_line_of_source("F0.C"), "line 0") << what;
  }
}

// The members of the index's folder are unpacked while they fit 256 MiB;
// beyond it the archive is refused and the reason names the bound. Members
// that no name of the index can reach (a path below the folder longer than
// 12 characters, or another folder) never count.
TEST_F(InOrderTest, BoundOnMemory) {
  std::vector<ArchiveMemberSpec> members = {{"KORVELTA.NDX", index_text("big", "* M0.C\n")}};
  const std::string eight_mib(8 << 20, 'a');
  for (int i = 0; i < 31; i++) members.push_back({"M" + std::to_string(i) + ".C", eight_mib});
  for (int i = 0; i < 4; i++)
    members.push_back({"FAR/BELOW/M" + std::to_string(i) + ".C", eight_mib});
  write_file("FITS.TZS", build_archive("ustar", "zstd", members));
  ASSERT_TRUE(try_load_index("FITS.TZS").ok);
  EXPECT_EQ(first_line_of_source("M30.C").size(), 255u);

  for (int i = 31; i < 34; i++) members.push_back({"M" + std::to_string(i) + ".C", eight_mib});
  write_file("BIG.TZS", build_archive("ustar", "zstd", members));
  LoadResult r = try_load_index("BIG.TZS");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, std::string(CANT_READ) + "BIG.TZS\n");
  EXPECT_STREQ(archive_member_problem("BIG.TZS"),
               "the members of the index's folder need more than 256 MiB of memory unpacked");
}

TEST_F(InOrderTest, DamagedAndCut) {
  // Lines of random letters, so that the cut falls inside B.C's data.
  std::mt19937 gen(5);
  std::vector<std::string> lines;
  std::string text;
  for (int l = 0; l < 3000; l++) {
    std::string line;
    for (int i = 0; i < 200; i++) line += char('a' + gen() % 26);
    lines.push_back(line);
    text += line + "\n";
  }
  const std::vector<ArchiveMemberSpec> members = {
      {"KORVELTA.NDX", index_text("t", "* A.C\n* B.C\n")}, {"A.C", "first\n"}, {"B.C", text}};
  const std::string tgz = build_archive("ustar", "gzip", members);
  ASSERT_GT(tgz.size(), 1000u);
  // Cut inside B.C: what could be read before the cut, then the marker.
  write_file("CUT.TGZ", tgz.substr(0, tgz.size() - 3000));
  LoadResult r = try_load_index("CUT.TGZ");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(first_line_of_source("A.C"), "first");
  EXPECT_TRUE(load_viewer_file(1));
  const Window& v = window_table[WIN_VIEWER];
  ASSERT_GT(v.count, 0);
  EXPECT_EQ(v.lines[v.count - 1], damaged_marker);
  for (int16_t i = 0; i + 2 < v.count; i++) ASSERT_EQ(window_line(WIN_VIEWER, i), lines[size_t(i)]);
  // Not an archive after all: the loader's message.
  write_file("NOISE.TGZ", "\x1f\x8b" + std::string(100, 'x'));
  r = try_load_index("NOISE.TGZ");
  EXPECT_EQ(r.message, std::string(CANT_READ) + "NOISE.TGZ\n");
}

namespace {

// All the bytes the look-up's source for name gives, or "<none>".
std::string all_bytes(const char* name) {
  ByteSource* s = open_source_bytes(name);
  if (s == nullptr) return "<none>";
  std::string read;
  char buffer[65536];
  long n;
  while ((n = byte_source_read(s, buffer, sizeof buffer)) > 0) read.append(buffer, size_t(n));
  byte_source_close(s);
  return n == 0 ? read : read + "<damaged>";
}

}  // namespace

// Sparse members as GNU tar writes them: a file that is one hole, one with
// data around a hole and a hole at its end, and one whose hole is larger
// than the cap. Each reads as its size of bytes, the holes NULs, as bsdtar
// gives them; the large one up to the cap.
TEST_F(InOrderTest, SparseMembers) {
  if (system("tar --version 2>/dev/null | grep -q 'GNU tar'") != 0)
    GTEST_SKIP() << "GNU tar is not installed (scripts/install-deps brings it)";
  ASSERT_EQ(mkdir("d", 0755), 0);
  write_file("d/KORVELTA.NDX", index_text("sparse", "* HOLE.C\n* PART.C\n* HUGE.C\n"));
  const std::string part = "int x;\n" + std::string(100000 - 7, '\0') + "tail\n";
  write_file("d/PART.C", part.substr(0, 7));
  ASSERT_EQ(system("cd d && truncate -s 2M HOLE.C && truncate -s 100000 PART.C && "
                   "printf 'tail\\n' >> PART.C && truncate -s 200000 PART.C && "
                   "truncate -s 9M HUGE.C && tar --sparse -cf ../S.TAR KORVELTA.NDX HOLE.C "
                   "PART.C HUGE.C"),
            0);
  LoadResult r = try_load_index("S.TAR");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(all_bytes("HOLE.C") == std::string(2 << 20, '\0'));
  const std::string got = all_bytes("PART.C");
  EXPECT_TRUE(got == part + std::string(200000 - part.size(), '\0')) << got.size();
  EXPECT_TRUE(all_bytes("HUGE.C") == std::string(MEMBER_READ_LIMIT, '\0'));
}
