// One entry that puts every layer's state back to its start.
#include "browser/program_state.h"

#include "browser/code_list.h"
#include "browser/code_table.h"
#include "browser/find_history.h"
#include "browser/hit_list.h"
#include "browser/input_dispatch.h"
#include "browser/jump_stack.h"
#include "browser/layout.h"
#include "browser/line_editor.h"
#include "browser/main_loop.h"
#include "browser/name_find.h"
#include "browser/search.h"
#include "browser/view_options.h"
#include "browser/viewer_wrap.h"
#include "browser/word_cursor.h"
#include "index/index_loader.h"
#include "index/window_table.h"
#include "screen/screen.h"

void reset_program_state() {
  release_index();
  reset_search_state();
  reset_code_table();
  reset_code_list();
  reset_jump_stack();
  word_cursor_clear();
  quit_requested = false;
  reset_view_options();
  reset_wrap_state();
  reset_find_history();
  reset_name_find();
  dialog_resized = nullptr;
  current_input = Input{};
  viewer_return = WIN_FILES;
  reset_hit_list();
  notes_return = WIN_SECTIONS;
  screen_cols = 0;
  screen_rows = 0;
  scr_reset_globals();
}
