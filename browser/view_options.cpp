// The browser's reading options and their start values.
#include "browser/view_options.h"

#include "index/reading_rules.h"

ViewOptions view_options = {0, TAB_WIDTH_DEFAULT, 0, 0, 0, 0};

void reset_view_options() {
  view_options = ViewOptions{0, TAB_WIDTH_DEFAULT, 0, 0, 0, 0};
  whole_files = 0;
}
