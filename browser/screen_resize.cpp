// Laying the whole screen out again when its size changes under a dialog or
// a running search.
#include "browser/screen_resize.h"

#include "browser/layout.h"
#include "browser/navigation.h"
#include "browser/render.h"

bool redraw_for_new_size() {
  if (!follow_screen_size()) return false;
  sync_views();
  draw_windows();
  return true;
}
