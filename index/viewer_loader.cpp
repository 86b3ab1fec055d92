// Loading one source file into the viewer, with its markers.
#include "index/viewer_loader.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "collection/source_lookup.h"
#include "index/fatal.h"
#include "index/line_reader.h"
#include "index/reading_rules.h"
#include "index/text_pool.h"
#include "index/window_table.h"

char viewer_name[13];
int16_t viewer_file = -1;
char not_found_marker[] = "*** File not found ***";
char truncated_marker[] = "*** File truncated ***";
char damaged_marker[] = "*** Damaged archive member ***";
uint32_t viewer_generation = 0;

namespace {

// The heap through the allocation seam, so that tests can make it fail.
void* heap_block(size_t size) { return alloc_hook != nullptr ? alloc_hook(size) : malloc(size); }

// Set by a load that read the file whole.
bool loaded_whole = false;
// The lines array of the viewer grows for a file read whole: its entries
// (0: as the index loader made it, max_lines) and the array they belong to.
int32_t lines_room = 0;
char** room_of = nullptr;
// The lengths of the lines of a file read whole, as many entries as lines.
int32_t* lengths = nullptr;
int32_t lengths_room = 0;
// Which stored lines are full pieces of a line that goes on in the next
// one (a file read in pieces holds at most max_lines of them).
constexpr int32_t PIECE_BITS = 4096;
uint8_t goes_on[PIECE_BITS / 8];
// The file's line of each stored line, once a load has stored a line in
// pieces (with none, each stored line is a line of the file: line i is
// line i); room for max_lines entries, kept from one load to the next.
int32_t* file_lines = nullptr;
int32_t file_lines_room = 0;
bool in_pieces = false;

// Viewer line i holds a piece of the file's line 'line'; continues: the
// piece before it holds the same line.
void note_piece(int32_t i, int32_t line, bool continues) {
  if (!in_pieces && continues) {
    if (file_lines_room < max_lines[WIN_VIEWER]) {
      free(file_lines);
      file_lines_room = max_lines[WIN_VIEWER];
      file_lines = static_cast<int32_t*>(malloc(size_t(file_lines_room) * sizeof(int32_t)));
      if (file_lines == nullptr) file_lines_room = 0;
    }
    // Without room for the numbers the pieces are counted as lines.
    if (file_lines == nullptr) return;
    for (int32_t j = 0; j < i; ++j) file_lines[j] = j;
    in_pieces = true;
  }
  if (in_pieces) file_lines[i] = line;
}

template <typename T>
bool grow(T*& array, int32_t used, int32_t* room, int32_t need) {
  if (need <= *room) return true;
  int64_t size = *room < 1024 ? 1024 : *room;
  while (size < need) size *= 2;
  if (size > INT32_MAX) size = INT32_MAX;
  T* bigger = static_cast<T*>(heap_block(size_t(size) * sizeof(T)));
  if (bigger == nullptr) return false;
  if (used > 0) memcpy(bigger, array, size_t(used) * sizeof(T));
  free(array);
  array = bigger;
  *room = int32_t(size);
  return true;
}

// Room for 'need' lines in the viewer and their lengths.
bool viewer_room(int32_t need) {
  Window& v = window_table[WIN_VIEWER];
  if (room_of != v.lines) {
    room_of = v.lines;
    lines_room = max_lines[WIN_VIEWER];
  }
  if (!grow(v.lines, v.count, &lines_room, need)) return false;
  room_of = v.lines;
  return grow(lengths, v.count, &lengths_room, need);
}

// Every line of an open file, whole, up to the end or until memory runs out
// (then the truncated marker stands in place of the line that did not fit).
// False when not even the lengths' array could be had: the viewer then holds
// the marker alone, as a line of the usual kind.
bool load_whole(TextFile* file) {
  Window& v = window_table[WIN_VIEWER];
  // The kept lines and one more entry, for the marker.
  const int32_t most = viewer_kept_lines();
  int64_t read;
  const char* line;
  // The entry after the line is always there, so that the marker fits.
  if (!viewer_room(2)) {
    v.lines[0] = truncated_marker;
    v.count = 1;
    return false;
  }
  while ((read = read_whole_line(file, &line)) != -1) {
    char* text = nullptr;
    if (read >= 0 && read < INT32_MAX) text = pool_alloc_text(size_t(read) + 1);
    if (text == nullptr) break;
    memcpy(text, line, size_t(read));
    text[read] = '\0';
    v.lines[v.count] = text;
    lengths[v.count] = int32_t(read);
    ++v.count;
    if (v.count == most || !viewer_room(v.count + 2)) {
      read = -2;
      break;
    }
  }
  // The truncated marker where the file was cut, else the damaged one where
  // a damaged member ended.
  char* marker = read != -1 ? truncated_marker : text_damaged(file) ? damaged_marker : nullptr;
  if (marker != nullptr) {
    v.lines[v.count] = marker;
    lengths[v.count] = int32_t(strlen(marker));
    ++v.count;
  }
  release_line_spill();
  return true;
}

}  // namespace

// The texts the viewer owns all come from the text pool; the markers
// stand in the lines array by identity and are never part of it.
void release_viewer_lines() {
  pool_release_all();
  window_table[WIN_VIEWER].count = 0;
  loaded_whole = false;
  in_pieces = false;
  memset(goes_on, 0, sizeof goes_on);
  ++viewer_generation;
}

bool viewer_read_whole() { return loaded_whole; }

bool viewer_line_goes_on(int32_t i) {
  return i >= 0 && i < PIECE_BITS && (goes_on[i / 8] >> (i % 8) & 1) != 0;
}

int32_t viewer_line_length(int32_t i) {
  if (loaded_whole) return lengths[i];
  return int32_t(strlen(window_table[WIN_VIEWER].lines[i]));
}

bool is_viewer_marker(const char* line) {
  return line == truncated_marker || line == not_found_marker || line == damaged_marker;
}

bool viewer_line_matched(const char* line) { return line != damaged_marker; }

bool viewer_damaged() {
  const Window& v = window_table[WIN_VIEWER];
  return v.count > 0 && v.lines[v.count - 1] == damaged_marker;
}

int32_t viewer_text_lines() {
  const Window& v = window_table[WIN_VIEWER];
  if (v.count == 0) return 0;
  const char* last = v.lines[v.count - 1];
  return is_viewer_marker(last) ? v.count - 1 : v.count;
}

int32_t viewer_file_line(int32_t i) {
  if (i > 0 && is_viewer_marker(window_table[WIN_VIEWER].lines[i]))
    return viewer_file_line(i - 1) + 1;
  return in_pieces ? file_lines[i] : i;
}

bool viewer_continues(int32_t i) {
  return viewer_line_goes_on(i - 1) && !is_viewer_marker(window_table[WIN_VIEWER].lines[i]);
}

int32_t viewer_file_lines() {
  const int32_t n = viewer_text_lines();
  return n > 0 ? viewer_file_line(n - 1) + 1 : 0;
}

bool viewer_lines_may_contain(const Matcher& m) { return pool_may_contain(m); }

void reset_viewer_state() {
  memset(viewer_name, 0, sizeof viewer_name);
  viewer_file = -1;
  pool_free_chunks();
  free(lengths);
  lengths = nullptr;
  lengths_room = 0;
  free(file_lines);
  file_lines = nullptr;
  file_lines_room = 0;
  in_pieces = false;
  lines_room = 0;
  room_of = nullptr;
  loaded_whole = false;
}

// The name field of a Files line: 12 characters from the third, ended at the
// first blank after a non-blank. Leading blanks stay part of the name.
void file_line_name(int16_t file_line, char name[13]) {
  const char* line = window_table[WIN_FILES].lines[file_line];
  size_t length = strlen(line);
  const char* field = length >= 2 ? line + 2 : line + length;
  size_t n = 0;
  while (n < 12 && field[n] != '\0') {
    name[n] = field[n];
    ++n;
  }
  name[n] = '\0';
  bool seen = false;
  for (size_t i = 0; i < n; ++i) {
    if (name[i] != ' ') {
      seen = true;
    } else if (seen) {
      name[i] = '\0';
      break;
    }
  }
}

std::vector<std::string> outline_file_names() {
  const int32_t files = window_table[WIN_FILES].count;
  std::vector<std::string> names(size_t(files > 0 ? files : 0));
  for (int32_t k = 0; k < files; ++k) {
    char name[13];
    file_line_name(int16_t(k), name);
    names[size_t(k)] = name;
  }
  return names;
}

int viewer_kept_lines() { return whole_files ? INT32_MAX - 1 : max_lines[WIN_VIEWER] - 1; }

size_t viewer_whole_line() { return whole_files ? SIZE_MAX : VIEWER_WHOLE_LINE; }

KeptText viewer_kept_text() {
  return KeptText{viewer_kept_lines(), viewer_whole_line(), truncated_marker, whole_files != 0};
}

bool load_viewer_file(int16_t file_line) { return load_viewer_bytes(file_line, nullptr); }

bool load_viewer_bytes(int16_t file_line, ByteSource* bytes) {
  viewer_file = file_line;
  file_line_name(file_line, viewer_name);
  return load_viewer_text(bytes != nullptr ? bytes : open_source_bytes(viewer_name));
}

bool load_viewer_text(ByteSource* bytes) {
  Window& viewer = window_table[WIN_VIEWER];
  release_viewer_lines();
  TextFile* file = text_open_source(bytes);
  if (file == nullptr) {
    viewer.lines[0] = not_found_marker;
    viewer.count = 1;
    return false;
  }
  if (whole_files) {
    loaded_whole = load_whole(file);
    text_close(file);
    return true;
  }
  const int16_t keep = int16_t(viewer_kept_lines());
  int16_t read;
  const char* line;
  int32_t file_line = 0;  // of the file, that the next piece holds
  bool continues = false;
  // Each line goes from the reader's buffer straight into its block.
  while ((read = read_line_view(line_buffer, sizeof line_buffer, file, &line)) >= 0) {
    note_piece(viewer.count, file_line, continues);
    // The whole piece is kept, a NUL byte in it included; the text then ends
    // there, and the block is merely longer than the text.
    size_t length = static_cast<size_t>(read);
    char* text = pool_alloc(static_cast<uint16_t>(length + 1));
    bool short_of_memory = text == nullptr;
    if (short_of_memory) {
      viewer.lines[viewer.count] = truncated_marker;
    } else {
      memcpy(text, line, length);
      text[length] = '\0';
      viewer.lines[viewer.count] = text;
      if (length == sizeof line_buffer - 1 && viewer.count < PIECE_BITS)
        goes_on[viewer.count / 8] = uint8_t(goes_on[viewer.count / 8] | 1 << viewer.count % 8);
    }
    continues = viewer_line_goes_on(viewer.count);
    if (!continues) ++file_line;
    ++viewer.count;
    if (viewer.count == keep) {
      viewer.lines[keep] = truncated_marker;
      viewer.count = keep + 1;
      break;
    }
    if (short_of_memory) break;
  }
  // A damaged member's text ends with the marker, unless the viewer ended
  // it first.
  if (read < 0 && text_damaged(file)) {
    viewer.lines[viewer.count] = damaged_marker;
    ++viewer.count;
  }
  text_close(file);
  return true;
}
