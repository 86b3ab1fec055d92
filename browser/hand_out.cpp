// The V command: the viewer's file handed to the program app/ runs, and the
// viewer read again when the file may have changed.
#include "browser/hand_out.h"

#include "browser/navigation.h"
#include "browser/status_bar.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

bool (*hand_out_hook)(int16_t file_line, int first_line, bool* changed, char* message,
                      size_t size) = nullptr;

void hand_out_command() {
  if (current_window != WIN_VIEWER || hand_out_hook == nullptr || viewer_file < 0) return;
  Window& v = window_table[WIN_VIEWER];
  char message[128] = "";
  bool changed = false;
  // The editor counts the file's lines, not the viewer's pieces of them.
  const int32_t top = v.first_visible < v.count ? viewer_file_line(v.first_visible) : 0;
  const bool ok = hand_out_hook(viewer_file, top + 1, &changed, message, sizeof message);
  if (changed) {
    // The editor may have changed the file: the viewer shows it as it is
    // now, at the same place as far as it still has lines.
    load_viewer_file(viewer_file);
    v.range_start = 0;
    v.range_end = v.count;
    fit_view(WIN_VIEWER);
  }
  if (!ok) draw_status_message(message);
}
