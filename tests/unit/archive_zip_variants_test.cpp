// ZIP archives as DOS collections travelled in and as other archivers write
// them: self-extractors (a stub before the archive, offsets either way),
// names flagged as UTF-8 or carrying a Unicode path, archives made on DOS,
// doubled separators, end records whose comment runs past the file, members
// that are damaged or cannot be read, and the reasons told for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "collection/archive_lookup.h"
#include "collection/byte_source.h"
#include "collection/source_lookup.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "tests/support/implode_encoder.h"
#include "tests/support/index_fixture.h"
#include "tests/support/legacy_samples.h"
#include "tests/support/legacy_zip.h"
#include "tests/support/libarchive_fixture.h"
#include "tests/support/raw_zip.h"
#include "tests/support/reduce_encoder.h"
#include "tests/support/shrink_encoder.h"

namespace {

const char CANT_READ[] = "Error: can't read index file ";

RawZipMember member(const std::string& name, const std::string& plain, uint16_t method = 8) {
  RawZipMember m;
  m.name = name;
  m.plain = plain;
  m.method = method;
  return m;
}

// What unzip -p prints for a member, or null where unzip is not installed:
// an independent reader of the fixtures.
bool unzip_prints(const std::string& archive, const std::string& name, std::string* out) {
  if (system("command -v unzip >/dev/null 2>&1") != 0) return false;
  const std::string command = "unzip -p '" + archive + "' '" + name + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return false;
  char buffer[4096];
  size_t n;
  out->clear();
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out->append(buffer, n);
  pclose(p);
  return true;
}

class ZipVariantsTest : public TempDirTest {
 protected:
  static LoadResult load(const std::string& bytes, const std::string& argument = "COLL.ZIP") {
    write_file("COLL.ZIP", bytes);
    return try_load_index(argument.c_str());
  }
  static std::string opened(const char* name) { return first_line_of_source(name); }
};

}  // namespace

// A self-extractor: a DOS program before the archive. Its offsets may count
// from the start of the file (the stub included) or from the archive's own
// start; both are read, stored and deflated members alike.
TEST_F(ZipVariantsTest, SelfExtractors) {
  std::string stub = "MZ";
  for (int i = 0; i < 3000; i++) stub += char(i * 7 % 251);
  stub += "PK\x03\x04 a signature inside the stub";
  const std::vector<RawZipMember> members = {
      member("KORVELTA.NDX", index_text("sfx", "* A.C\n* B.C\n")),
      member("A.C", "deflated in a self-extractor\n"),
      member("B.C", "stored in a self-extractor\n", 0),
  };
  for (bool from_file : {true, false}) {
    RawZipOptions o;
    o.stub = stub;
    o.offsets_from_file = from_file;
    const std::string zip = raw_zip(members, o);
    LoadResult r = load(zip);
    ASSERT_TRUE(r.ok) << from_file << ": " << r.message;
    EXPECT_EQ(window_line(WIN_NOTES, 0), " sfx");
    EXPECT_EQ(opened("A.C"), "deflated in a self-extractor") << from_file;
    EXPECT_EQ(opened("b.c"), "stored in a self-extractor") << from_file;
    std::string by_unzip;
    if (unzip_prints("COLL.ZIP", "A.C", &by_unzip)) {
      EXPECT_EQ(by_unzip, "deflated in a self-extractor\n") << from_file;
    }
    // The member path form reaches into it as well.
    ASSERT_TRUE(load(zip, "COLL.ZIP/KORVELTA.NDX").ok);
  }
  // A stub and no archive is no archive: an index file like any other.
  LoadResult r = load(stub + "\n");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message, std::string(CANT_READ) + "COLL.ZIP\n");
}

TEST_F(ZipVariantsTest, MemberNames) {
  const std::string cp437 = "\x80\x81\x82.H";             // Çüé.H as the index writes it
  const std::string utf8 = "\xc3\x87\xc3\xbc\xc3\xa9.H";  // Çüé.H in UTF-8
  std::vector<RawZipMember> m = {
      member("KORVELTA.NDX", index_text("names", "* A.C\n")),
      member(utf8, "flagged as UTF-8\n"),
      member("\xe6\x97\xa5.H", "UTF-8 that code page 437 lacks\n"),
      member("OLDNAME.C", "Unicode path\n"),
      member("WRONG.C", "Unicode path with a wrong check\n"),
      member(utf8 + "X", "UTF-8 not flagged\n"),
      member("UNI\\B.C", "backslash on Unix\n"),
  };
  m[1].flags = 0x0800;
  m[2].flags = 0x0800;
  m[3].extra = unicode_path_field("OLDNAME.C",
                                  "\xc3\xa4"
                                  "NEW.C");  // äNEW.C
  m[4].extra = unicode_path_field("SOMETHING", "GIVEN.C");
  ASSERT_TRUE(load(raw_zip(m)).ok);
  const struct {
    std::string name;
    const char* first_line;
  } cases[] = {
      {cp437, "flagged as UTF-8"},
      {"\x80\x81\x90.h", "<none>"},  // only A to Z fold
      {"\xe6\x97\xa5.H", "UTF-8 that code page 437 lacks"},
      {"\x84NEW.C", "Unicode path"},
      {"OLDNAME.C", "<none>"},
      {"WRONG.C", "Unicode path with a wrong check"},
      {"GIVEN.C", "<none>"},
      {cp437 + "X", "<none>"},
      {utf8 + "X", "UTF-8 not flagged"},
  };
  for (const auto& c : cases) EXPECT_EQ(opened(c.name.c_str()), c.first_line) << c.name;

  // Made on DOS: a backslash separates folders, also in the index's path.
  std::vector<RawZipMember> dos = {
      member("SRC\\KORVELTA.NDX", index_text("dos", "* A.C\n")),
      member("SRC\\A.C", "in SRC\n"),
      member("SRC\\SUB\\B.C", "below SRC\n"),
      member("C.C", "at the top\n"),
  };
  for (RawZipMember& d : dos) d.made_by = 0;
  ASSERT_TRUE(load(raw_zip(dos)).ok);
  EXPECT_EQ(window_line(WIN_NOTES, 0), " dos");
  EXPECT_EQ(opened("A.C"), "in SRC");
  EXPECT_EQ(opened("B.C"), "<none>");
  EXPECT_EQ(opened("C.C"), "<none>");
  ASSERT_TRUE(load(raw_zip(dos), "COLL.ZIP/src/korvelta.ndx").ok);
  EXPECT_EQ(opened("a.c"), "in SRC");
  // On Unix the backslash is part of the name.
  for (RawZipMember& d : dos) d.made_by = 3;
  LoadResult r = load(raw_zip(dos));
  ASSERT_TRUE(r.ok) << r.message;  // the only .NDX
  EXPECT_EQ(opened("A.C"), "<none>");
  EXPECT_EQ(opened("C.C"), "at the top");
}

TEST_F(ZipVariantsTest, PathsAndEndRecords) {
  const std::vector<RawZipMember> m = {
      member("KORVELTA.NDX", index_text("top", "* A.C\n")),
      member("sub/OTHER.NDX", index_text("sub", "* A.C\n")),
      member("sub//A.C", "doubled in the archive\n"),
  };
  const std::string zip = raw_zip(m);
  const struct {
    const char* argument;
    const char* notes;  // null: the loader's message
  } cases[] = {
      {"COLL.ZIP//KORVELTA.NDX", " top"},
      {"COLL.ZIP///sub//OTHER.NDX", " sub"},
      {"COLL.ZIP/sub/OTHER.NDX", " sub"},
      {"COLL.ZIP//", nullptr},
  };
  for (const auto& c : cases) {
    LoadResult r = load(zip, c.argument);
    if (c.notes == nullptr) {
      EXPECT_EQ(r.message, std::string(CANT_READ) + c.argument + "\n");
    } else {
      ASSERT_TRUE(r.ok) << c.argument << ": " << r.message;
      EXPECT_EQ(window_line(WIN_NOTES, 0), c.notes) << c.argument;
    }
  }
  ASSERT_TRUE(load(zip, "COLL.ZIP/sub/OTHER.NDX").ok);
  EXPECT_EQ(opened("A.C"), "doubled in the archive");

  // An end record whose comment runs past the end of the file, or stops
  // short of it: read as far as it goes.
  for (int claimed : {0, 3, 40, 65535}) {
    RawZipOptions o;
    o.comment = "a comment";
    o.comment_length = claimed;
    LoadResult r = load(raw_zip(m, o));
    ASSERT_TRUE(r.ok) << claimed << ": " << r.message;
    EXPECT_EQ(window_line(WIN_NOTES, 0), " top") << claimed;
  }
}

// A member whose data cannot be reached, or that does not decode to what its
// header says, ends with the damaged marker; one that is whole has none.
TEST_F(ZipVariantsTest, DamagedMembers) {
  std::vector<RawZipMember> m = {
      member("KORVELTA.NDX", index_text("t", "* A.C\n")),
      member("GOOD.C", "whole\n"),
      member("INSIDE.C", "its offset points into another header\n"),
      member("PAST.C", "its offset is past the end\n"),
      member("BADCRC.C", "stored, with a wrong CRC\n", 0),
      member("BADDEFL.C", "not a deflated stream\n"),
      member("EMPTY.C", ""),
  };
  m[2].local_offset = 10;       // inside the index's local header
  m[3].local_offset = 1 << 30;  // beyond the file
  m[5].data = std::string("\xff\xff\xff\xff", 4);
  std::string zip = raw_zip(m);
  // BADCRC.C: one byte of its data changed after the CRC was taken.
  zip[zip.find("stored, with")] = 'S';
  ASSERT_TRUE(load(zip).ok);
  const struct {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"GOOD.C", {"whole"}},           {"INSIDE.C", {damaged_marker}},
      {"PAST.C", {damaged_marker}},    {"BADCRC.C", {"Stored, with a wrong CRC", damaged_marker}},
      {"BADDEFL.C", {damaged_marker}}, {"EMPTY.C", {}},
  };
  const std::string index = index_text("t", [&] {
    std::string files;
    for (const auto& c : cases) files += std::string("* ") + c.name + "\n";
    return files;
  }());
  m[0].plain = index;
  zip = raw_zip(m);
  zip[zip.find("stored, with")] = 'S';
  ASSERT_TRUE(load(zip).ok);
  for (int16_t f = 0; f < int16_t(std::size(cases)); f++) {
    EXPECT_TRUE(load_viewer_file(f)) << cases[f].name;
    EXPECT_EQ(window_lines(WIN_VIEWER), cases[f].lines) << cases[f].name;
  }
  EXPECT_STREQ(damaged_marker, "*** Damaged archive member ***");
}

// Why a name shows the not-found marker, for the callers that tell it.
TEST_F(ZipVariantsTest, ReasonsForMembersNotRead) {
  std::vector<RawZipMember> m = {
      member("KORVELTA.NDX", index_text("t", "* A.C\n")),
      member("GOOD.C", "whole\n"),
      member("ODD.C", "", 77),
      member("OLD.C", "", 10),
      member("LOCKED.C", "secret\n"),
      member("DIR.C", "", 0),
  };
  m[5].made_by = 0;
  m[5].external = 0x10;  // the MS-DOS directory attribute
  m[2].data = "xx";
  m[3].data = "xx";
  m[4].flags = 1;
  ASSERT_TRUE(load(raw_zip(m)).ok);
  const struct {
    const char* name;
    const char* problem;  // null: none
  } cases[] = {
      {"GOOD.C", nullptr},
      {"ODD.C", "compressed with a method that is not read"},
      {"OLD.C", "compressed with PKWARE's DCL Implode (method 10), which is not read"},
      {"LOCKED.C", "the member is encrypted"},
      {"DIR.C", "the member is a directory"},
      {"NONE.C", "no member of that name in the index member's folder"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(opened(c.name), c.problem == nullptr ? "whole" : "<none>") << c.name;
    const char* problem = archive_member_problem(c.name);
    EXPECT_STREQ(problem, c.problem) << c.name;
  }
  // The index argument too; a success clears the reason.
  EXPECT_FALSE(load(raw_zip(m), "COLL.ZIP/ODD.C").ok);
  EXPECT_STREQ(archive_member_problem("COLL.ZIP/ODD.C"),
               "compressed with a method that is not read");
  write_file("NOTZIP.ZIP", "PK\x03\x04 and nothing");
  EXPECT_FALSE(try_load_index("NOTZIP.ZIP").ok);
  EXPECT_STREQ(archive_member_problem("NOTZIP.ZIP"),
               "the ZIP archive's central directory cannot be read");
}

// The archive libraries are loaded when the first archive is opened, never
// at start: the program links none of them.
TEST(ArchiveLibraries, NotLinkedIntoTheProgram) {
  FILE* p = popen("ldd '" BREVADOK_BINARY "' 2>&1", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  ASSERT_NE(out.find("libc.so"), std::string::npos) << out;
  for (const char* library : {"libzip", "liblhasa", "libarchive"}) {
    EXPECT_EQ(out.find(library), std::string::npos) << library << " in\n" << out;
  }
}

// Members in the methods that libzip lacks are decoded by libarchive (bzip2
// by libzip, which has it here); their streams are made by libarchive's
// filters. A stream that does not decode is damaged; a method neither
// library has is not read, with its reason.
TEST_F(ZipVariantsTest, OtherMethods) {
  std::string text;
  for (int l = 0; l < 500; l++) text += "line " + std::to_string(l) + " of the member\n";
  // ZIP's LZMA: a version, the length of the properties, the properties,
  // then the raw stream (flag bit 1: it ends with an end marker).
  const std::string alone = compress_stream("lzma", text);
  ASSERT_GT(alone.size(), 13u);
  const std::string zip_lzma =
      std::string("\x09\x14\x05\x00", 4) + alone.substr(0, 5) + alone.substr(13);
  const struct {
    const char* name;
    uint16_t method;
    std::string data;
    uint16_t flags;
    bool whole;  // decodes to text
  } cases[] = {
      {"BZIP2.C", 12, compress_stream("bzip2", text), 0, true},
      {"LZMA.C", 14, zip_lzma, 2, true},
      {"ZSTD.C", 93, compress_stream("zstd", text), 0, true},
      {"XZ.C", 95, compress_stream("xz", text), 0, true},
      {"BADXZ.C", 95,
       "\xfd"
       "7zXZ not really",
       0, false},
      {"BADZSTD.C", 93, "\x28\xb5\x2f\xfd broken", 0, false},
      {"PPMD.C", 98, "not a PPMd stream", 0, false},
  };
  std::vector<RawZipMember> m = {member("KORVELTA.NDX", index_text("methods", "* A.C\n"))};
  for (const auto& c : cases) {
    RawZipMember r = member(c.name, text, c.method);
    r.data = c.data;
    r.flags = c.flags;
    m.push_back(r);
  }
  m.push_back(member("DEFL64.C", text, 9));
  m.back().data = "whatever";
  ASSERT_TRUE(load(raw_zip(m)).ok);
  for (const auto& c : cases) {
    ByteSource* source = open_source_bytes(c.name);
    ASSERT_NE(source, nullptr) << c.name << ": " << archive_member_problem(c.name);
    std::string got;
    char buffer[4096];
    long n;
    while ((n = byte_source_read(source, buffer, sizeof buffer)) > 0) got.append(buffer, size_t(n));
    byte_source_close(source);
    if (c.whole) {
      EXPECT_EQ(n, 0) << c.name;
      EXPECT_TRUE(got == text) << c.name << ": " << got.size() << " bytes";
    } else {
      EXPECT_EQ(n, BYTE_SOURCE_DAMAGED) << c.name;
    }
  }
  EXPECT_EQ(opened("DEFL64.C"), "<none>");
  EXPECT_STREQ(archive_member_problem("DEFL64.C"),
               "compressed with Deflate64 (method 9), which no library here reads");
}

// ARJ, ARC and ZOO are told from their first bytes and not read: the
// loader's message, and the reason for the argument. A text that only looks
// a little like one stays an index.
TEST_F(ZipVariantsTest, FormatsRecognisedButNotRead) {
  const struct {
    const char* what;
    std::string bytes;
    const char* problem;  // null: an index like any other
  } cases[] = {
      {"ARJ", std::string("\x60\xea\x29\x00", 4) + std::string(60, '\x01'),
       "ARJ archives are not read"},
      {"ARC", std::string("\x1a\x08KORVELTA.NDX\0", 15) + std::string(40, '\x02'),
       "ARC archives are not read"},
      {"ZOO",
       std::string("ZOO 2.10 Archive.\x1a\0\0", 20) + std::string("\xdc\xa7\xc4\xfd", 4) +
           std::string(40, '\0'),
       "ZOO archives are not read"},
      {"Ctrl-Z then a blank", "\x1a\x08 KORVELTA.NDX" + std::string(40, 'x'), nullptr},
      {"an index", index_text("plain", ""), nullptr},
  };
  for (const auto& c : cases) {
    write_file("COLL.ARX", c.bytes);
    LoadResult r = try_load_index("COLL.ARX");
    if (c.problem != nullptr) {
      EXPECT_EQ(r.message, std::string(CANT_READ) + "COLL.ARX\n") << c.what;
      EXPECT_STREQ(archive_member_problem("COLL.ARX"), c.problem) << c.what;
    } else {
      EXPECT_NE(r.message, std::string(CANT_READ) + "COLL.ARX\n") << c.what;
      EXPECT_EQ(archive_member_problem("COLL.ARX"), nullptr) << c.what;
    }
  }
}

// Members of the first PKZIP methods read as Deflate members are: every
// Shrink, Reduce and Implode variant through the look-up and the viewer, and
// damage in one (a broken stream, a wrong CRC, a size that lies) ends its
// text with the marker.
TEST_F(ZipVariantsTest, FirstPkzipMethods) {
  std::string text;
  for (int l = 0; l < 300; l++) {
    text += "/* line " + std::to_string(l) + " */ int value_" + std::to_string(l % 17) + ";\r\n";
  }
  std::vector<std::string> lines;
  for (int l = 0; l < 300; l++) {
    lines.push_back("/* line " + std::to_string(l) + " */ int value_" + std::to_string(l % 17) +
                    ";");
  }
  ShrinkOptions clears;
  clears.clear_every = 40;
  ImplodeOptions i4, i8, i4t, i8t;
  i8.window_8k = true;
  i4t.literal_tree = true;
  i8t.window_8k = i8t.literal_tree = true;
  std::vector<LegacyZipMember> m;
  m.push_back({"KORVELTA.NDX", 0, 0, "", "", -1});
  auto add = [&](const std::string& name, uint16_t method, uint16_t flags, std::string packed) {
    m.push_back({name, method, flags, text, std::move(packed), -1});
  };
  add("SHRINK.C", 1, 0, shrink_encode(text));
  add("SHRINKC.C", 1, 0, shrink_encode(text, clears));
  for (int factor = 1; factor <= 4; factor++) {
    ReduceOptions r;
    r.factor = factor;
    add("REDUCE" + std::to_string(factor) + ".C", uint16_t(1 + factor), 0, reduce_encode(text, r));
  }
  add("IMPL4.C", 6, implode_flags(i4), implode_encode(text, i4));
  add("IMPL8.C", 6, implode_flags(i8), implode_encode(text, i8));
  add("IMPL4T.C", 6, implode_flags(i4t), implode_encode(text, i4t));
  add("IMPL8T.C", 6, implode_flags(i8t), implode_encode(text, i8t));
  const size_t good = m.size();
  // Damage: the stream cut short, one with its CRC changed, one claiming a
  // size larger than its stream gives.
  add("CUT.C", 1, 0, shrink_encode(text).substr(0, 300));
  add("BADCRC.C", 6, implode_flags(i8t), implode_encode(text, i8t));
  add("LONGER.C", 2, 0, reduce_encode(text));
  m.back().claimed_size = int64_t(text.size() + 100);
  std::string files;
  for (size_t i = 1; i < m.size(); i++) files += "* " + m[i].name + "\n";
  m[0].data = m[0].compressed = index_text("first methods", files);
  std::string zip = build_legacy_zip(m);
  // BADCRC.C's CRC: the one in its central header changed.
  const std::string needle = "BADCRC.C";
  const size_t at = zip.rfind(needle);
  ASSERT_NE(at, std::string::npos);
  zip[at - 46 + 16] = char(zip[at - 46 + 16] ^ 1);
  LoadResult r = load(zip);
  ASSERT_TRUE(r.ok) << r.message;
  for (int16_t f = 0; f < int16_t(m.size() - 1); f++) {
    const std::string& name = m[size_t(f) + 1].name;
    EXPECT_TRUE(load_viewer_file(f)) << name << ": " << archive_member_problem(name.c_str());
    std::vector<std::string> shown = window_lines(WIN_VIEWER);
    const bool damaged = size_t(f) + 1 >= good;
    ASSERT_FALSE(shown.empty()) << name;
    EXPECT_EQ(shown.back() == damaged_marker, damaged) << name;
    if (damaged) shown.pop_back();
    const size_t n = damaged ? std::min(shown.size(), lines.size()) : lines.size();
    if (!damaged) {
      EXPECT_EQ(shown.size(), lines.size()) << name;
    }
    for (size_t i = 0; i + 1 < n; i++) ASSERT_EQ(shown[i], lines[i]) << name << " line " << i;
  }
}

// A generated tree of sources of mixed sizes and kinds (up to 190 KB: long
// enough for Shrink's clears, Implode's windows and Reduce's copies) in
// every method the test compressors write, and stored: each member reads
// back byte for byte through the collection's look-up.
TEST_F(ZipVariantsTest, GeneratedTreeInEveryMethodReadsBackByteForByte) {
  struct Method {
    const char* tag;
    uint16_t method;
    uint16_t flags;
    std::string (*pack)(const std::string&);
  };
  const Method methods[] = {
      {"ST", 0, 0, [](const std::string& d) { return d; }},
      {"SH", 1, 0, [](const std::string& d) { return shrink_encode(d); }},
      {"SE", 1, 0, [](const std::string& d) { return shrink_encode(d, {.clear_every = 300}); }},
      {"R1", 2, 0, [](const std::string& d) { return reduce_encode(d, {.factor = 1}); }},
      {"R2", 3, 0, [](const std::string& d) { return reduce_encode(d, {.factor = 2}); }},
      {"R3", 4, 0, [](const std::string& d) { return reduce_encode(d, {.factor = 3}); }},
      {"R4", 5, 0, [](const std::string& d) { return reduce_encode(d, {.factor = 4}); }},
      {"I4", 6, implode_flags({}), [](const std::string& d) { return implode_encode(d, {}); }},
      {"I8", 6, implode_flags({.window_8k = true}),
       [](const std::string& d) { return implode_encode(d, {.window_8k = true}); }},
      {"I4T", 6, implode_flags({.literal_tree = true}),
       [](const std::string& d) { return implode_encode(d, {.literal_tree = true}); }},
      {"I8T", 6, implode_flags({.window_8k = true, .literal_tree = true}),
       [](const std::string& d) {
         return implode_encode(d, {.window_8k = true, .literal_tree = true});
       }},
  };
  const size_t sizes[] = {0, 1, 255, 4096, 9000, 33000, 70000, 190000};
  std::vector<LegacyZipMember> m;
  m.push_back({"KORVELTA.NDX", 0, 0, "", "", -1});
  unsigned seed = 0;
  for (const Method& method : methods) {
    for (size_t i = 0; i < sizeof sizes / sizeof *sizes; i++) {
      const SampleKind kind = SampleKind(seed % SAMPLE_KINDS);
      const std::string data = legacy_sample(kind, ++seed, sizes[i]);
      m.push_back({std::string(method.tag) + std::to_string(i) + ".C", method.method, method.flags,
                   data, method.pack(data), -1});
    }
  }
  std::string files;
  for (size_t i = 1; i < m.size(); i++) files += "* " + m[i].name + "\n";
  m[0].data = m[0].compressed = index_text("every method", files);
  LoadResult r = load(build_legacy_zip(m));
  ASSERT_TRUE(r.ok) << r.message;
  for (size_t i = 1; i < m.size(); i++) {
    ByteSource* s = open_source_bytes(m[i].name.c_str());
    ASSERT_NE(s, nullptr) << m[i].name << ": " << archive_member_problem(m[i].name.c_str());
    std::string read;
    char buffer[65536];
    long n;
    while ((n = byte_source_read(s, buffer, sizeof buffer)) > 0) read.append(buffer, size_t(n));
    byte_source_close(s);
    EXPECT_EQ(n, 0) << m[i].name;
    ASSERT_EQ(read.size(), m[i].data.size()) << m[i].name;
    ASSERT_TRUE(read == m[i].data) << m[i].name;
  }
}
