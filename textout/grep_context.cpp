// The context lines of --grep, as grep chooses them.
#include "textout/grep_context.h"

void GrepContext::line(int16_t file_line, int32_t line, const char* text, size_t length,
                       bool selected) {
  // Nothing is held over from one file to the next.
  if (file_line != file_) {
    file_end();
    file_ = file_line;
  }
  if (selected) {
    const int32_t first = held_.empty() ? line : held_.front().line;
    const bool next_to_last = file_line == last_file_ && first == last_line_ + 1;
    if ((before_ > 0 || after_ > 0) && written_ && !next_to_last)
      emit_(context_, file_line, line, "", 0, GREP_SEPARATOR);
    for (const Held& h : held_)
      emit_(context_, file_line, h.line, h.text.data(), h.text.size(), GREP_CONTEXT);
    held_.clear();
    emit_(context_, file_line, line, text, length, GREP_SELECTED);
    after_left_ = after_;
  } else if (after_left_ > 0) {
    emit_(context_, file_line, line, text, length, GREP_CONTEXT);
    --after_left_;
  } else {
    if (before_ > 0) held_.push_back({line, std::string(text, length)});
    if (held_.size() > size_t(before_)) held_.pop_front();
    return;
  }
  written_ = true;
  last_file_ = file_line;
  last_line_ = line;
}

void GrepContext::file_end() {
  held_.clear();
  after_left_ = 0;
}
