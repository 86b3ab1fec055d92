// The benchmark collections, generated once per process, and loading them.
#include "bench/bench_fixture.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/collection_gen.h"
#include "browser/program_state.h"
#include "index/index_loader.h"
#include "index/window_table.h"
#include "tests/support/temp_dir.h"

const char* const bench_needle = "xyzzy_needle";

namespace {

const std::string& root() {
  static TempDir r("brevadok-bench");
  if (r.path().empty()) {
    perror("mkdtemp");
    exit(1);
  }
  return r.path();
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

const std::string& missing_among_files_collection() {
  static const std::string dir = [] {
    CollectionSpec spec;
    spec.lines_per_file = 5;
    spec.line_spread = 0;
    const std::string d = make("among", spec);
    // Every name of the index gets a Q in front: a file that is not there.
    const std::string path = d + "/KORVELTA.NDX";
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size() - 1;
      const char* line = text.data() + start;
      const size_t length = end + 1 - start;
      if (length > 3 && strchr("*+-", line[0]) && line[1] == ' ' &&
          isupper((unsigned char)line[2])) {
        out.append(line, 2);
        out += 'Q';
        out.append(line + 2, length - 2);
      } else {
        out.append(line, length);
      }
      start = end + 1;
    }
    std::ofstream(path, std::ios::binary) << out;
    return d;
  }();
  return dir;
}

// One file line naming a file of 4095 lines, in a directory of its own.
static std::string make_long_file(const char* name) {
  CollectionSpec spec;
  spec.sections = 1;
  spec.groups = 1;
  spec.file_lines = 1;
  spec.lines_per_file = 4095;
  spec.line_spread = 0;
  return make(name, spec);
}

const std::string& long_file_collection() {
  static const std::string dir = make_long_file("long");
  return dir;
}

const std::string& long_crlf_file_collection() {
  static const std::string dir = [] {
    std::string d = make_long_file("long-crlf");
    // The same file with the line ends of a file made for DOS.
    std::string path = d + "/" + collection_file_name(0);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string dos;
    for (char c : text) {
      if (c == '\n') dos += '\r';
      dos += c;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << dos;
    return d;
  }();
  return dir;
}

const std::string& largest_archive_dir() {
  static const std::string dir = [] {
    const std::string from = largest_collection();
    const std::string d = root() + "/archive";
    mkdir(d.c_str(), 0777);
    int error = 0;
    zip_t* za = zip_open((d + "/COLL.ZIP").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (za == nullptr) {
      fprintf(stderr, "bench: cannot write COLL.ZIP (%d)\n", error);
      exit(1);
    }
    std::vector<std::string> names = {"KORVELTA.NDX"};
    for (int i = 0; i < CollectionSpec{}.file_lines; i++) names.push_back(collection_file_name(i));
    for (const std::string& name : names) {
      zip_source_t* source = zip_source_file(za, (from + "/" + name).c_str(), 0, -1);
      if (source == nullptr || zip_file_add(za, name.c_str(), source, 0) < 0) {
        fprintf(stderr, "bench: cannot pack %s: %s\n", name.c_str(), zip_strerror(za));
        exit(1);
      }
    }
    if (zip_close(za) != 0) {
      fprintf(stderr, "bench: cannot write COLL.ZIP: %s\n", zip_strerror(za));
      exit(1);
    }
    return d;
  }();
  return dir;
}

void load_collection(const std::string& dir, const char* name) {
  reset_program_state();
  if (chdir(dir.c_str()) != 0) {
    perror(dir.c_str());
    exit(1);
  }
  load_index(name);
  reset_ranges();
}
