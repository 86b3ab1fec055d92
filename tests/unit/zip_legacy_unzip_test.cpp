// Every Shrink and Implode fixture the test compressors make, read by
// Debian's unzip as an independent decoder, in a ZIP archive written as a
// DOS program of the time wrote it. Reduce has no such decoder in Debian.
// Skipped (with a message) where unzip is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "collection/zip/zip_legacy.h"
#include "tests/support/implode_encoder.h"
#include "tests/support/legacy_samples.h"
#include "tests/support/legacy_zip.h"
#include "tests/support/shrink_encoder.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

// The program's path if it is on PATH.
std::string find_program(const char* name) {
  const char* path = getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Runs the program with the arguments (no shell) and returns what it
// wrote to standard output; *status is its exit status.
std::string run(const std::vector<std::string>& argv, int* status) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buffer[65536];
  for (ssize_t n; spawned == 0 && (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, size_t(n));
  close(fds[0]);
  *status = -1;
  if (spawned == 0 && waitpid(pid, status, 0) != pid) *status = -1;
  return out;
}

struct Fixture {
  LegacyZipMember member;
  std::string what;
};

std::vector<Fixture> fixtures() {
  std::vector<Fixture> all;
  const struct {
    const char* name;
    ShrinkOptions options;
  } shrink_cases[] = {
      {"clear when full", {}},
      {"clear below 300", {.clear_at = 300, .shun_own_prefix = true}},
      {"clear below 1000, widen early",
       {.clear_at = 1000, .widen_early = true, .shun_own_prefix = true}},
      {"clear every 3 codes", {.clear_at = 0, .clear_every = 3, .shun_own_prefix = true}},
      {"clear every 41 codes and when full", {.clear_every = 41, .shun_own_prefix = true}},
      // Entries that are their own prefix, kept by unzip as here.
      {"clear every 2 codes", {.clear_at = 0, .clear_every = 2}},
  };
  int n = 0;
  int differing = 0;
  for (const auto& c : shrink_cases) {
    for (int kind = 0; kind < SAMPLE_KINDS; ++kind) {
      for (size_t size : {size_t(1), size_t(4000), size_t(90000)}) {
        const std::string data = legacy_sample(SampleKind(kind), unsigned(size * 3 + kind), size);
        ShrinkStats stats;
        const std::string packed = shrink_encode(data, c.options, &stats);
        // unzip refuses a code that finds the table full (one whose entry
        // has nowhere to go), which PKZIP never sends; this decoder reads
        // on. Entries that are never freed (their own prefix) fill small
        // tables that way.
        if (stats.table_filled) continue;
        // unzip's partial clear looks only at the codes given out since the
        // previous one, where the description (which this decoder follows)
        // frees leaves over the whole table: where the two would free
        // different codes, unzip is no oracle (Unshrink tests read those).
        if (stats.unzip_differs) {
          ++differing;
          continue;
        }
        // Clears costing far more than their output, which unzip reads
        // and this decoder refuses (Unshrink tests), are left out here.
        std::string out(data.size(), '\0');
        if (zip_unshrink(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(),
                         reinterpret_cast<uint8_t*>(out.data()), out.size(), true,
                         nullptr) == ZIP_LEGACY_TOO_COSTLY) {
          continue;
        }
        all.push_back({{"S" + std::to_string(n++) + ".C", 1, 0, data, packed},
                       std::string("Shrink, ") + c.name + ", kind " + std::to_string(kind) +
                           ", size " + std::to_string(size)});
      }
    }
  }
  EXPECT_GE(n, 60);
  EXPECT_GT(differing, 0);
  const ImplodeOptions shapes[] = {{}, {.zeros_before_start = true}, {.flat_trees = true}};
  for (int variant = 0; variant < 4; ++variant) {
    for (ImplodeOptions o : shapes) {
      o.window_8k = variant & 1;
      o.literal_tree = variant & 2;
      for (int kind = 0; kind < SAMPLE_KINDS; ++kind) {
        for (size_t size : {size_t(1), size_t(3000), size_t(60000)}) {
          const std::string data = legacy_sample(SampleKind(kind), unsigned(size + kind * 5), size);
          all.push_back({{"I" + std::to_string(n++) + ".C", 6, implode_flags(o), data,
                          implode_encode(data, o)},
                         "Implode, " + std::string(o.window_8k ? "8K" : "4K") +
                             (o.literal_tree ? ", three trees" : ", two trees") +
                             (o.zeros_before_start ? ", zeros before the start" : "") +
                             (o.flat_trees ? ", flat trees" : "") + ", kind " +
                             std::to_string(kind) + ", size " + std::to_string(size)});
        }
      }
    }
  }
  return all;
}

TEST(LegacyUnzip, UnzipReadsEveryShrinkAndImplodeFixture) {
  const std::string unzip = find_program("unzip");
  if (unzip.empty()) GTEST_SKIP() << "unzip is not installed (scripts/install-deps brings it)";
  TempDir dir("brevadok-unzip");
  ASSERT_FALSE(dir.path().empty());
  const std::vector<Fixture> all = fixtures();
  std::vector<LegacyZipMember> members;
  for (const Fixture& f : all) members.push_back(f.member);
  const std::string zip = dir.path() + "/FIXTURES.ZIP";
  std::ofstream(zip, std::ios::binary) << build_legacy_zip(members);
  for (const Fixture& f : all) {
    // Our decoder reads it too.
    std::string out(f.member.data.size(), '\0');
    ASSERT_EQ(zip_legacy_decode(f.member.method, f.member.flags,
                                reinterpret_cast<const uint8_t*>(f.member.compressed.data()),
                                f.member.compressed.size(), reinterpret_cast<uint8_t*>(out.data()),
                                out.size(), true, nullptr),
              ZIP_LEGACY_OK)
        << f.what;
    ASSERT_TRUE(out == f.member.data) << f.what;
    int status;
    const std::string unzipped = run({unzip, "-p", zip, f.member.name}, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << f.what;
    EXPECT_TRUE(unzipped == f.member.data) << f.what;
  }
}

// A stream this decoder refuses as too costly is sound: unzip reads it.
TEST(LegacyUnzip, UnzipReadsWhatIsRefusedAsTooCostly) {
  const std::string unzip = find_program("unzip");
  if (unzip.empty()) GTEST_SKIP() << "unzip is not installed (scripts/install-deps brings it)";
  TempDir dir("brevadok-unzip");
  ASSERT_FALSE(dir.path().empty());
  const std::string data = legacy_sample(SAMPLE_FEW_LETTERS, 5, 7000);
  const std::string packed = shrink_encode(data, {.clear_at = 0, .clear_every = 1});
  std::string out(data.size(), '\0');
  ASSERT_EQ(zip_unshrink(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(),
                         reinterpret_cast<uint8_t*>(out.data()), out.size(), true, nullptr),
            ZIP_LEGACY_TOO_COSTLY);
  const std::string zip = dir.path() + "/COSTLY.ZIP";
  std::ofstream(zip, std::ios::binary) << build_legacy_zip({{"C.C", 1, 0, data, packed}});
  int status;
  EXPECT_TRUE(run({unzip, "-p", zip, "C.C"}, &status) == data);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The archive writer itself: unzip lists the members with their methods.
TEST(LegacyUnzip, ArchiveWriterMakesWhatUnzipLists) {
  const std::string unzip = find_program("unzip");
  if (unzip.empty()) GTEST_SKIP() << "unzip is not installed (scripts/install-deps brings it)";
  TempDir dir("brevadok-unzip");
  ASSERT_FALSE(dir.path().empty());
  const std::string data = legacy_sample(SAMPLE_TEXT, 1, 5000);
  const ImplodeOptions o = {.window_8k = true, .literal_tree = true};
  const std::string zip = dir.path() + "/TWO.ZIP";
  std::ofstream(zip, std::ios::binary)
      << build_legacy_zip({{"A.C", 1, 0, data, shrink_encode(data)},
                           {"B.C", 6, implode_flags(o), data, implode_encode(data, o)}});
  int status;
  const std::string listing = run({unzip, "-v", zip}, &status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(listing.find("Shrunk"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Implode"), std::string::npos) << listing;
  EXPECT_NE(listing.find("A.C"), std::string::npos) << listing;
  EXPECT_NE(listing.find("B.C"), std::string::npos) << listing;
}

}  // namespace
