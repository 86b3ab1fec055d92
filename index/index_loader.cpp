// Reading the index file into the window table: notes, sections, groups, files.
#include "index/index_loader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "collection/archive_lookup.h"
#include "collection/ascii_fold.h"
#include "collection/source_lookup.h"
#include "index/fatal.h"
#include "index/line_reader.h"
#include "index/outline_text.h"
#include "index/viewer_loader.h"
#include "index/window_table.h"

namespace {

bool is_white(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == ' '; }

bool is_punct(unsigned char c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

// Compares the first characters of text with a lower-case prefix, folding
// only A to Z.
bool starts_folded(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (ascii_lower(static_cast<uint8_t>(*text)) != static_cast<uint8_t>(*prefix)) return false;
  }
  return true;
}

// Closes the index file however loading ends, a fatal exit caught by a hook
// included.
struct OpenIndex {
  TextFile* file;
  ~OpenIndex() { text_close(file); }
};

void tell(IndexEventKind kind, int32_t line, int16_t stored = 0, int32_t count = 0,
          const char* text = nullptr) {
  if (index_observer != nullptr) index_observer(IndexEvent{kind, line, stored, count, text});
}

// What the loader was reading when a line was due, for the reason the end
// of the file is given.
enum Reading : uint8_t {
  READING_HEADER,
  READING_TO_NOTES,
  READING_NOTES,
  READING_TO_SECTION,
  READING_SECTION_BLOCK,
  READING_TO_GROUP,
  READING_GROUP_BLOCK,
};

// The line in hand: line_buffer and its length as a string. A NUL byte in a
// line ends its text.
struct Loader {
  TextFile* file;
  size_t length = 0;
  bool done = false;
  bool at_end = false;  // the file has ended
  int16_t last_head = 0;
  int32_t line_no = 0;         // the line in hand's line of the file
  bool piece_goes_on = false;  // the last piece filled the buffer: the line goes on
  bool hand_stored = false;    // loading ends with the line in hand stored
  Reading reading = READING_HEADER;
  int32_t since = 0;  // where what is being read began

  bool read() {
    const int16_t n = read_line(line_buffer, sizeof line_buffer, file);
    if (n < 0) {
      at_end = true;
      return false;
    }
    // Saturated: a file of more lines than that is read on all the same.
    if (!piece_goes_on && line_no < INT32_MAX) ++line_no;
    piece_goes_on = n == int16_t(sizeof line_buffer - 1);
    length = strlen(line_buffer);
    tell(INDEX_PIECE, line_no, 0, n);
    return true;
  }
  void read_or_exit() {
    if (!read()) end_of_file();
  }
  [[noreturn]] void end_of_file() const;
  bool second_is(char c) const { return length >= 2 && line_buffer[1] == c; }
};

void Loader::end_of_file() const {
  char where[96];
  if (line_no == 0)
    snprintf(where, sizeof where, "the file is empty");
  else
    snprintf(where, sizeof where, "the file ends after line %d", int(line_no));
  char what[160];
  switch (reading) {
    case READING_HEADER:
      snprintf(what, sizeof what, ": an index begins with two header lines");
      break;
    case READING_TO_NOTES:
      snprintf(what, sizeof what, " without a line that begins with |NOTES:");
      break;
    case READING_NOTES:
      snprintf(what, sizeof what, ", in the notes that begin on line %d: a section must follow",
               int(since));
      break;
    case READING_TO_SECTION:
      snprintf(what, sizeof what, " before a section (a line whose second character is *)");
      break;
    case READING_SECTION_BLOCK:
      snprintf(what, sizeof what, ", in the header of the section that begins on line %d",
               int(since));
      break;
    case READING_TO_GROUP:
      snprintf(what, sizeof what,
               ": the section that begins on line %d has no group (a line whose second "
               "character is =)",
               int(since));
      break;
    case READING_GROUP_BLOCK:
      snprintf(what, sizeof what, ", in the header of the group that begins on line %d",
               int(since));
      break;
  }
  std::string why = index_display_name() + ": " + where + what;
  fatal_error_because("Error: unexpected end of file\n", why.c_str());
}

char* copy_text(const char* text, size_t length) {
  char* block;
  alloc_or_exit(block, static_cast<uint16_t>(length + 1));
  memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

// Stores a text as the next line of a window whose count grows with it.
void append(int16_t w, const char* text, size_t length) {
  Window& win = window_table[w];
  win.lines[win.count] = copy_text(text, length);
  ++win.count;
}

void append_note(const char* text, size_t length) {
  if (window_table[WIN_NOTES].count < max_lines[WIN_NOTES]) append(WIN_NOTES, text, length);
}

// Reads a header block whose opening line is in hand, up to its closing line
// (second character delim), which stays in hand. Returns its title, an empty
// text if no line keeps any.
char* read_header_block(Loader& in, char delim) {
  char title[sizeof line_buffer];
  int title_length = -1;
  do {
    if (title_length <= 0) {
      int kept = strip_title(line_buffer);
      if (kept > 0) {
        memcpy(title, line_buffer, static_cast<size_t>(kept) + 1);
        title_length = kept;
      }
    }
    in.read_or_exit();
  } while (!in.second_is(delim));
  return title_length > 0 ? copy_text(title, static_cast<size_t>(title_length)) : copy_text("", 0);
}

bool is_file_line(const Loader& in) {
  char c = line_buffer[0];
  return in.length >= 4 && (c == '*' || c == '+' || c == '-' || c == ' ');
}

// One group's file list, from the line after its closing delimiter line.
// True when it ends because the Files window is full.
bool read_file_list(Loader& in) {
  Window& files = window_table[WIN_FILES];
  for (;;) {
    if (!in.read()) {
      in.done = true;
      return false;
    }
    if (is_file_line(in)) {
      bool continuation = line_buffer[0] == ' ' && line_buffer[2] == ' ';
      files.owner[files.count] = continuation ? in.last_head : -1;
      if (!continuation) in.last_head = files.count;
      append(WIN_FILES, line_buffer, in.length);
      tell(INDEX_FILE_STORED, in.line_no, int16_t(files.count - 1));
      if (files.count == max_lines[WIN_FILES]) {
        tell(INDEX_LIMIT, in.line_no, WIN_FILES);
        in.done = true;
        in.hand_stored = true;
        return true;
      }
    }
    if (in.second_is('=') || in.second_is('*')) return false;
  }
}

// The skip after a dropped group: up to a delimiter line or the end. Returns
// the file lines skipped.
int32_t skip_deleted_group(Loader& in) {
  int32_t file_lines = 0;
  for (;;) {
    if (!in.read()) {
      in.done = true;
      return file_lines;
    }
    if (in.second_is('=') || in.second_is('*')) return file_lines;
    if (is_file_line(in)) ++file_lines;
  }
}

// Reads one section with its groups; the line in hand is anything before
// the section's opening delimiter line. True when it ends at a limit.
bool read_section(Loader& in) {
  Window& sections = window_table[WIN_SECTIONS];
  Window& groups = window_table[WIN_GROUPS];
  in.reading = READING_TO_SECTION;
  while (!in.second_is('*')) in.read_or_exit();
  in.reading = READING_SECTION_BLOCK;
  in.since = in.line_no;
  // Stored at once, before its count grows, so that it is released with the
  // table even if the section never completes.
  sections.lines[sections.count] = read_header_block(in, '*');
  sections.first_child[sections.count] = groups.count;
  const int32_t section_line = in.since;

  bool limit = false;
  for (;;) {
    in.reading = READING_TO_GROUP;
    in.since = section_line;
    bool skipping = false;
    for (bool first = true; !in.second_is('='); first = false) {
      if (!first && !skipping && in.second_is('*') && index_observer != nullptr) {
        tell(INDEX_SECTION_SKIPPED, in.line_no);
        skipping = true;
      }
      in.read_or_exit();
    }
    in.reading = READING_GROUP_BLOCK;
    in.since = in.line_no;
    const int32_t group_line = in.line_no;
    char* title = read_header_block(in, '=');
    if (starts_folded(title, "files deleted")) {
      const int32_t dropped = skip_deleted_group(in);
      tell(INDEX_GROUP_DELETED, group_line, 0, dropped, title);
      free(title);
      if (!in.done && in.second_is('=')) tell(INDEX_GROUPS_SKIPPED, in.line_no);
      break;
    }
    groups.lines[groups.count] = title;
    groups.first_child[groups.count] = window_table[WIN_FILES].count;
    limit = read_file_list(in);
    ++groups.count;
    if (groups.count == max_lines[WIN_GROUPS]) {
      if (!in.done) {
        tell(INDEX_LIMIT, in.line_no, WIN_GROUPS);
        limit = true;
      }
      in.done = true;
    }
    if (in.done || !in.second_is('=')) break;
  }

  ++sections.count;
  if (sections.count == max_lines[WIN_SECTIONS]) {
    if (!in.done) {
      tell(INDEX_LIMIT, in.line_no, WIN_SECTIONS);
      limit = true;
    }
    in.done = true;
  }
  return limit;
}

// After a limit, the lines that loading leaves unread, for the observer:
// the line in hand unless it was stored, and every line after it.
void tell_unread(Loader& in, bool hand_stored) {
  if (!hand_stored) tell(INDEX_UNREAD, in.line_no, 0, 0, line_buffer);
  for (;;) {
    const int16_t n = read_line(line_buffer, sizeof line_buffer, in.file);
    if (n < 0) return;
    if (!in.piece_goes_on && in.line_no < INT32_MAX) ++in.line_no;
    in.piece_goes_on = n == int16_t(sizeof line_buffer - 1);
    tell(INDEX_UNREAD, in.line_no, 0, 0, line_buffer);
  }
}

void allocate_arrays() {
  for (int16_t w = 0; w < WINDOW_COUNT; ++w) {
    Window& win = window_table[w];
    uint16_t n = static_cast<uint16_t>(max_lines[w]);
    // Cleared, so that a load cut short by a caught fatal exit can still be
    // released entry by entry.
    alloc_or_exit(win.lines, static_cast<uint16_t>(n * sizeof(char*)));
    memset(win.lines, 0, n * sizeof(char*));
    if (win.child != WIN_NONE)
      alloc_or_exit(win.first_child, static_cast<uint16_t>(n * sizeof(int16_t)));
    if (win.has_owner) alloc_or_exit(win.owner, static_cast<uint16_t>(n * sizeof(int16_t)));
  }
}

}  // namespace

int strip_title(char* text) {
  size_t start = 0;
  size_t end = strlen(text);
  while (start < end && (is_white(text[start]) || is_punct(text[start]))) ++start;
  while (end > start &&
         (is_white(text[end - 1]) || (is_punct(text[end - 1]) && text[end - 1] != ')')))
    --end;
  memmove(text, text + start, end - start);
  text[end - start] = '\0';
  return static_cast<int>(end - start);
}

void (*index_observer)(const IndexEvent& event) = nullptr;

void load_index(const char* name) {
  allocate_arrays();
  forget_outline();
  ByteSource* bytes = open_index_bytes(name);
  // A directory or an archive without an index is shown by its outline,
  // written as an index text and read like one.
  if (bytes == nullptr && index_open_found_none()) bytes = open_outline_bytes(name);
  OpenIndex index{text_open_source(bytes)};
  if (index.file == nullptr)
    fatal_error_why("Error: can't read index file %s\n", name, index_open_failure().c_str());
  Loader in{index.file};

  in.read_or_exit();
  if (strncmp(line_buffer, "| +++", 5) == 0) append_note(line_buffer + 5, in.length - 5);
  in.read_or_exit();
  if (strncmp(line_buffer, "| ~~~", 5) == 0) {
    append_note(line_buffer + 5, in.length - 5);
    append_note("", 0);
  }

  in.reading = READING_TO_NOTES;
  do {
    in.read_or_exit();
  } while (!starts_folded(line_buffer, "|notes:"));
  in.reading = READING_NOTES;
  in.since = in.line_no;
  do {
    if (window_table[WIN_NOTES].count == max_lines[WIN_NOTES]) tell(INDEX_NOTE_DROPPED, in.line_no);
    append_note(line_buffer + 1, in.length - 1);
    in.read_or_exit();
  } while (line_buffer[0] == '|');

  bool limit = false;
  while (!in.done) limit = read_section(in);
  if (limit && index_observer != nullptr) tell_unread(in, in.hand_stored);
}

void release_index() {
  release_viewer_lines();
  archive_close_collection();
  for (int16_t w = 0; w < WINDOW_COUNT; ++w) {
    Window& win = window_table[w];
    if (w != WIN_VIEWER && win.lines != nullptr) {
      for (int16_t i = 0; i < max_lines[w]; ++i) free(win.lines[i]);
    }
    free(win.lines);
    free(win.first_child);
    free(win.owner);
  }
  reset_window_table();
  reset_viewer_state();
  set_collection_dir("");
  forget_outline();
}
