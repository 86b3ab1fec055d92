#pragma once
// Loading one source file into the viewer window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "index/kept_text.h"

extern char viewer_name[13];
extern int16_t viewer_file;
extern char not_found_marker[];
extern char truncated_marker[];
extern char damaged_marker[];

// True for the marker lines, which stand in the viewer by identity: never
// part of the file's text.
bool is_viewer_marker(const char* line);
// Whether the find, next and previous commands and --grep match a viewer
// line: every line but the damaged member's marker, which is this program's
// word about the file, not its text (the not-found and truncated markers
// are matched as the viewer has always shown them).
bool viewer_line_matched(const char* line);
// Whether the viewer's file is a damaged archive member (its lines end
// where the damage was found, then the marker).
bool viewer_damaged();

// The lines the viewer keeps of a file, the truncated marker after them,
// and the longest raw line (a CR included) that is always one stored line,
// by the reading rule (reading_rules.h): 4095 lines and 254 bytes, or with
// whole files no limit but the range of a line index, and a NUL is part of
// its line's text.
int viewer_kept_lines();
constexpr size_t VIEWER_WHOLE_LINE = 254;
size_t viewer_whole_line();
// The same as the search is told it.
KeptText viewer_kept_text();

// Replaces the viewer's lines with the file named by line file_line of
// WIN_FILES; true if the file was opened.
bool load_viewer_file(int16_t file_line);
// The same with the file's bytes given, already open (a search that has
// read them ahead); the source is closed in every case. Null: look the file
// up by its name as load_viewer_file does.
struct ByteSource;
bool load_viewer_bytes(int16_t file_line, ByteSource* bytes);
// The lines of bytes (closed in every case; null: a file not found) into the
// viewer, as load_viewer_file reads them; viewer_name and viewer_file stay.
bool load_viewer_text(ByteSource* bytes);
// The file name that load_viewer_file takes from line file_line of WIN_FILES.
void file_line_name(int16_t file_line, char name[13]);
// The names of every line of WIN_FILES, in order (the code table's files).
std::vector<std::string> outline_file_names();

// False only when no line that load_viewer_file stored for the file in the
// viewer contains what every match of m must contain (m.required()). The
// marker lines are not looked at. Lets a search pass over a file without a
// match in one scan.
class Matcher;
bool viewer_lines_may_contain(const Matcher& m);

// The length of viewer line i (0 <= i < count): as stored when the file was
// read whole (a NUL may stand inside it), else up to its NUL.
int32_t viewer_line_length(int32_t i);
// Whether viewer line i is a full 255-character piece of a file line that
// the next viewer line goes on with; never for a file read whole.
bool viewer_line_goes_on(int32_t i);
// Whether the lines the viewer holds were read whole (reading_rules.h).
bool viewer_read_whole();
// The lines of the file itself: the viewer's lines less a marker line.
int32_t viewer_text_lines();
// The line of the file (from 0) that viewer line i (0 <= i < count) holds,
// or a piece of: a line longer than a stored line is stored in pieces of
// 255 characters, and each piece has the line's number. A marker line has
// the number after the last line before it.
int32_t viewer_file_line(int32_t i);
// Whether viewer line i is a piece that goes on the line of the one before.
bool viewer_continues(int32_t i);
// The lines of the file the viewer holds, each piece of a line not counted
// again: viewer_file_line of the last text line, plus 1.
int32_t viewer_file_lines();
// Changes whenever the viewer's lines change (a load, a release), so that
// what is worked out from them can be kept until then.
extern uint32_t viewer_generation;

// Releases the viewer's lines (never the markers) and sets its count to 0.
void release_viewer_lines();
// Puts viewer_name and viewer_file back to their start values (tests, fuzzers).
void reset_viewer_state();
