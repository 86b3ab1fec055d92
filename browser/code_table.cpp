// Building the code table while the keyboard is polled.
#include "browser/code_table.h"

#include <chrono>
#include <memory>
#include <thread>

#include "browser/screen_resize.h"
#include "browser/status_bar.h"
#include "index/viewer_loader.h"
#include "screen/screen.h"
#include "xref/xref_build.h"
#include "xref/xref_table.h"

namespace {

std::unique_ptr<XrefTable> table;

// Between two looks at the keyboard and the build: frames go out at the
// polls, and the build's workers have the processor meanwhile.
constexpr auto POLL_PAUSE = std::chrono::milliseconds(2);

}  // namespace

int code_table_threads = 0;

const XrefTable* code_table() {
  if (table != nullptr) return table.get();
  XrefBuild* build = xref_build_start(outline_file_names(), code_table_threads);
  // The polls must not give time away to a multitasker: the pause does.
  const int16_t saved_kind = scr_mt_kind;
  scr_mt_kind = MT_OFF;
  int shown = -1;
  bool stopped = false;
  // The keyboard is looked at before the build is: Esc pressed with the
  // query stops even a build that would be over at once.
  for (;;) {
    int done = 0, total = 0;
    xref_build_progress(build, &done, &total);
    if (done != shown) {
      draw_table_progress("Reading the code", done, total);
      shown = done;
    }
    if (scr_key_ready()) {
      const uint16_t key = scr_read_key();
      if (key == KEY_RESIZE && redraw_for_new_size())
        draw_table_progress("Reading the code", done, total);
      if (key == KEY_ESC) {
        xref_build_stop(build);
        stopped = true;
        break;
      }
    }
    if (xref_build_finished(build)) break;
    std::this_thread::sleep_for(POLL_PAUSE);
  }
  scr_mt_kind = saved_kind;
  table.reset(xref_build_take(build));
  if (stopped) table.reset();
  if (table == nullptr) {
    draw_status_message("Stopped: the code table is read again at the next query");
    return nullptr;
  }
  if (!table->problem.empty())
    draw_status_message(table->problem.c_str());
  else
    draw_status_bar();
  return table.get();
}

void reset_code_table() { table.reset(); }
