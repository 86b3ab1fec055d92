// --list: the outline as the list windows show it, each level indented
// under the one above.
#include <unistd.h>

#include "index/window_table.h"
#include "textout/text_args.h"
#include "textout/text_collection.h"
#include "textout/text_commands_run.h"
#include "textout/text_output.h"

namespace {

// The lines of window w's child that belong to line i of w.
void child_run(int16_t w, int16_t i, int16_t* from, int16_t* to) {
  const Window& parent = window_table[w];
  const Window& child = window_table[parent.child];
  *from = parent.first_child[i];
  *to = i < parent.count - 1 ? parent.first_child[i + 1] : child.count;
}

}  // namespace

int run_list(const TextArgs& args) {
  load_text_collection(args.collection);
  out_begin(stream_form(STDOUT_FILENO));
  const Window& sections = window_table[WIN_SECTIONS];
  const Window& groups = window_table[WIN_GROUPS];
  const Window& files = window_table[WIN_FILES];
  for (int16_t s = 0; s < sections.count; ++s) {
    out_text(sections.lines[s]);
    out_bytes("\n");
    int16_t g_from, g_to;
    child_run(WIN_SECTIONS, s, &g_from, &g_to);
    for (int16_t g = g_from; g < g_to; ++g) {
      out_bytes("  ");
      out_text(groups.lines[g]);
      out_bytes("\n");
      int16_t f_from, f_to;
      child_run(WIN_GROUPS, g, &f_from, &f_to);
      for (int16_t f = f_from; f < f_to; ++f) {
        out_bytes("    ");
        out_text(files.lines[f]);
        out_bytes("\n");
      }
    }
  }
  return out_flush() ? 0 : TEXT_EXIT_TROUBLE;
}
