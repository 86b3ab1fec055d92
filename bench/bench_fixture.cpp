#include "bench/bench_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/collection_gen.h"
#include "index/index_loader.h"
#include "index/window_table.h"

const char* const bench_needle = "xyzzy_needle";

namespace {

struct TempRoot {
  std::string path;
  TempRoot() {
    char tmpl[] = "/tmp/brevadok-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
      perror("mkdtemp");
      exit(1);
    }
    path = tmpl;
  }
  ~TempRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& root() {
  static TempRoot r;
  return r.path;
}

std::string make(const char* name, const CollectionSpec& spec) {
  std::string dir = root() + "/" + name;
  mkdir(dir.c_str(), 0777);
  std::string error;
  if (!generate_collection(dir, spec, &error)) {
    fprintf(stderr, "bench: %s\n", error.c_str());
    exit(1);
  }
  return dir;
}

}  // namespace

const std::string& largest_collection() {
  static const std::string dir = make("largest", CollectionSpec{});
  return dir;
}

const std::string& missing_collection() {
  static const std::string dir = [] {
    CollectionSpec spec;
    spec.write_sources = false;
    return make("missing", spec);
  }();
  return dir;
}

const std::string& long_file_collection() {
  static const std::string dir = [] {
    CollectionSpec spec;
    spec.sections = 1;
    spec.groups = 1;
    spec.file_lines = 1;
    spec.lines_per_file = 4095;
    spec.line_spread = 0;
    return make("long", spec);
  }();
  return dir;
}

void load_collection(const std::string& dir) {
  release_index();
  if (chdir(dir.c_str()) != 0) {
    perror(dir.c_str());
    exit(1);
  }
  load_index("KORVELTA.NDX");
  reset_ranges();
}
