// xref_driver: times the code table on a generated collection: the cold
// build, each query's first answer and all of it, the table's memory.
//
//   xref_driver c DIR         the 2,048-file C collection (brevadok_gen's)
//   xref_driver asm DIR       2,048 files of assembly, both dialects
//   xref_driver mixed DIR     2,048 files of the four languages
// DIR is made and left for `ctags -R` to be timed on; one made before is
// used again as it is.
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/code_gen.h"
#include "bench/collection_gen.h"
#include "index/index_loader.h"
#include "index/reading_rules.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"
#include "textout/text_grep.h"
#include "textout/text_xref.h"
#include "xref/xref_build.h"
#include "xref/xref_table.h"

namespace {

double now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct FirstUse {
  double start, first = -1;
  long n = 0;
  const XrefTable* table;
  std::string name;
};

GrepNext use_seen(const void* context, const GrepHit& hit, GrepFileOut* out) {
  const auto& u = *static_cast<const FirstUse*>(context);
  if (xref_use_kept(*u.table, u.name, hit.file_line, hit.line + 1, hit.text, hit.length))
    ++out->lines;
  return GREP_ON;
}

bool uses_taken(void* context, int16_t, GrepFileOut* out) {
  auto& u = *static_cast<FirstUse*>(context);
  if (out->lines > 0 && u.first < 0) u.first = now_ms() - u.start;
  u.n += out->lines;
  return true;
}

void query(const char* label, const XrefTable& t,
           std::vector<XrefHit> (*q)(const XrefTable&, std::string_view), const char* name) {
  const double s = now_ms();
  const std::vector<XrefHit> hits = q(t, name);
  printf("  %-10s %-24s %7zu lines  %8.2f ms\n", label, name, hits.size(), now_ms() - s);
}

void uses(const XrefTable& t, const char* name) {
  GrepQuery g;
  g.text = name;
  g.ignore_case = true;
  g.whole_word = true;
  whole_files = 1;  // as --refs reads them
  FirstUse u{now_ms(), -1, 0, &t, name};
  grep_collection(g, use_seen, uses_taken, &u);
  printf("  %-10s %-24s %7ld lines  first %8.2f ms, all %8.2f ms\n", "uses", name, u.n, u.first,
         now_ms() - u.start);
  whole_files = 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: xref_driver c|asm|mixed DIR\n");
    return 2;
  }
  const std::string kind = argv[1], dir = argv[2];
  // A directory made before is timed again as it is.
  struct stat st;
  const bool made = stat((dir + "/KORVELTA.NDX").c_str(), &st) == 0;
  if (!made && mkdir(dir.c_str(), 0755) != 0) {
    perror(dir.c_str());
    return 2;
  }
  std::string error;
  CodeManifest m;
  bool ok = true;
  if (made) {
  } else if (kind == "c") {
    ok = generate_collection(dir, CollectionSpec(), &error);
  } else {
    CodeSpec spec;
    spec.mix = kind == "asm" ? CODE_ASSEMBLY : CODE_MIXED;
    spec.files = kind == "asm" ? 2047 : 2044;  // with the include files, 2,048
    spec.routines = 10;
    spec.body_lines = 30;
    ok = generate_code_collection(dir, spec, &m, &error);
  }
  if (!ok) {
    fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  load_index((dir + "/KORVELTA.NDX").c_str());
  reset_ranges();
  const std::vector<std::string> names = outline_file_names();
  double s = now_ms();
  const std::unique_ptr<XrefTable> t(xref_build_now(names));
  const double build = now_ms() - s;
  s = now_ms();
  const std::unique_ptr<XrefTable> t1(xref_build_take(xref_build_start(names, 1)));
  const double build1 = now_ms() - s;
  rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  printf(
      "%s: %zu files, table built in %.0f ms (%.0f ms on one worker); %zu definitions, %zu calls, "
      "%zu includes, %.1f MiB of table; peak resident %ld MiB%s%s\n",
      kind.c_str(), names.size(), build, build1, t->defs.size(), t->calls.size(),
      t->includes.size(), double(xref_memory(*t)) / 1048576.0, ru.ru_maxrss / 1024,
      t->problem.empty() ? "" : "; ", t->problem.c_str());
  const bool assembly = kind != "c";
  // A function of the collection with calls of it: in C the first defined.
  std::string c_fn;
  for (const XrefDef& d : t->defs)
    if (d.kind == KIND_FUNCTION && c_fn.empty())
      c_fn = xref_def_name(*t, int32_t(&d - t->defs.data()));
  const char* fn = kind == "c" ? c_fn.c_str() : "Asm_Proc1001_3";
  query("def", *t, xref_definitions, fn);
  query("callers", *t, xref_callers, fn);
  query("callees", *t, xref_callees, fn);
  query("includers", *t, xref_includers, assembly ? "ASMDEFS.INC" : "fopen.h");
  query("containing", *t, xref_definitions_containing, assembly ? "proc100" : "table");
  uses(*t, fn);
  if (assembly) uses(*t, "AX");
  if (kind == "mixed") {
    query("def", *t, xref_definitions, "Asm_Proc1_3");
    query("callers", *t, xref_callers, "PasProc2_1");
    query("callees", *t, xref_callees, "BasSub3_2");
  }
  return 0;
}
