// brevadok_gen: writes a generated collection into a directory.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/collection_gen.h"

static void usage() {
  fprintf(stderr,
          "usage: brevadok_gen DIR [--seed N] [--sections N] [--groups N] [--files N]\n"
          "                    [--notes N] [--lines N] [--spread N] [--needle TEXT] [--missing]\n"
          "                    [--dos]\n"
          "Writes DIR/KORVELTA.NDX and the sources it names (none with --missing);\n"
          "--dos: shaped like a tree of DOS sources (CR LF, Ctrl-Z, mixed sizes).\n");
}

static bool number_arg(int argc, char** argv, int* i, long* out) {
  if (*i + 1 >= argc) return false;
  char* end = nullptr;
  *out = strtol(argv[*i + 1], &end, 10);
  *i += 1;
  return end != argv[*i] && *end == '\0' && *out >= 0;
}

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    usage();
    return 2;
  }
  CollectionSpec spec;
  const std::string dir = argv[1];
  for (int i = 2; i < argc; i++) {
    const char* a = argv[i];
    long v = 0;
    if (strcmp(a, "--missing") == 0) {
      spec.write_sources = false;
    } else if (strcmp(a, "--dos") == 0) {
      spec.dos = true;
    } else if (strcmp(a, "--needle") == 0 && i + 1 < argc) {
      spec.needle = argv[++i];
    } else if (strcmp(a, "--seed") == 0 && number_arg(argc, argv, &i, &v)) {
      spec.seed = uint64_t(v);
    } else if (strcmp(a, "--sections") == 0 && number_arg(argc, argv, &i, &v) && v > 0) {
      spec.sections = int(v);
    } else if (strcmp(a, "--groups") == 0 && number_arg(argc, argv, &i, &v) && v > 0) {
      spec.groups = int(v);
    } else if (strcmp(a, "--files") == 0 && number_arg(argc, argv, &i, &v) && v > 0) {
      spec.file_lines = int(v);
    } else if (strcmp(a, "--notes") == 0 && number_arg(argc, argv, &i, &v)) {
      spec.notes = int(v);
    } else if (strcmp(a, "--lines") == 0 && number_arg(argc, argv, &i, &v) && v > 0) {
      spec.lines_per_file = int(v);
    } else if (strcmp(a, "--spread") == 0 && number_arg(argc, argv, &i, &v)) {
      spec.line_spread = int(v);
    } else {
      usage();
      return 2;
    }
  }
  if (spec.groups < spec.sections || spec.file_lines < 1) {
    fprintf(stderr, "brevadok_gen: need at least one group per section and one file\n");
    return 2;
  }
  mkdir(dir.c_str(), 0777);
  std::string error;
  if (!generate_collection(dir, spec, &error)) {
    fprintf(stderr, "brevadok_gen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
