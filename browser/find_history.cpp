// The find command's history, for the run and in its file.
#include "browser/find_history.h"

#include "browser/history_file.h"
#include "browser/view_options.h"

namespace {

FieldHistory texts;
bool file_read = false;

}  // namespace

const FieldHistory& find_history() {
  if (view_options.remember && !file_read) {
    file_read = true;
    FieldHistory run = texts;
    texts = read_history_file(history_file_path());
    for (const std::string& t : run) add_history_text(texts, t);
  }
  return texts;
}

void remember_find(const char* text) {
  find_history();
  add_history_text(texts, text);
  if (!view_options.remember) return;
  // The file as it is now, which another run may have added to, with this
  // text added; a file that cannot be written keeps the history for the
  // run alone.
  const std::string path = history_file_path();
  FieldHistory kept = read_history_file(path);
  add_history_text(kept, text);
  write_history_file(path, kept);
}

void reset_find_history() {
  texts.clear();
  file_read = false;
}
