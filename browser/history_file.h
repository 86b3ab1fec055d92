#pragma once
// The find history's file: one text a line, oldest first. Read with every
// line that is not a text the find field could hold left out; written whole
// to a new file in the same folder that then takes the old one's name, so
// that a reader never sees a part of it.
#include <string>
#include <vector>

// The most texts kept, and the longest one (the find field's width).
constexpr size_t HISTORY_MOST = 100;
constexpr size_t HISTORY_TEXT_MOST = 72;

// Where the file is: $XDG_STATE_HOME/brevadok/history, or with that unset
// or not an absolute path $HOME/.local/state/brevadok/history; "" when
// neither gives a place.
std::string history_file_path();

// The texts of the file at path, at most HISTORY_MOST (the newest); none if
// it cannot be read or is not a regular file. Only the first 64 KiB are
// read; a line that is empty, too long, holds a byte the field does not
// take, or has no line end is passed over.
std::vector<std::string> read_history_file(const std::string& path);

// Writes texts (the last HISTORY_MOST that the field could hold) to path, making its folder (and
// the folders above it, mode 0700) if need be. False, and the old file as it was, if anything
// fails; no temporary file is left either way.
bool write_history_file(const std::string& path, const std::vector<std::string>& texts);

// texts with text as its newest entry: an older copy of it dropped, and
// the oldest when there are more than HISTORY_MOST.
void add_history_text(std::vector<std::string>& texts, const std::string& text);
