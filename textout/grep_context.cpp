// The context lines of --grep, as grep chooses them.
#include "textout/grep_context.h"

void GrepContext::line(const GrepLine& l, bool selected, void* target) {
  // Nothing is held over from one file to the next.
  if (l.file_line != file_) {
    held_.clear();
    after_left_ = 0;
    file_ = l.file_line;
  }
  if (selected) {
    const int32_t first = held_.empty() ? l.piece : held_.front().piece;
    const bool next_to_last = l.file_line == last_file_ && first == last_piece_ + 1;
    if ((before_ > 0 || after_ > 0) && written_ && !next_to_last)
      emit_(context_, {l.file_line, 0, 0, "", 0}, GREP_SEPARATOR, target);
    for (const Held& h : held_)
      emit_(context_, {l.file_line, h.piece, h.line, h.text.data(), h.text.size()}, GREP_CONTEXT,
            target);
    held_.clear();
    emit_(context_, l, GREP_SELECTED, target);
    after_left_ = after_;
  } else if (after_left_ > 0) {
    emit_(context_, l, GREP_CONTEXT, target);
    --after_left_;
  } else {
    if (before_ > 0) held_.push_back({l.piece, l.line, std::string(l.text, l.length)});
    if (held_.size() > size_t(before_)) held_.pop_front();
    return;
  }
  written_ = true;
  last_file_ = l.file_line;
  last_piece_ = l.piece;
}
