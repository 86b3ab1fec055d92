#pragma once
// Building the code table in the background: worker threads read each file
// (open_source_bytes), scan it and ask ctags for its definitions, while the
// caller polls the progress and may stop the build at any time.
#include <string>
#include <vector>

struct XrefTable;
struct XrefBuild;

// Starts building the table of the files named (the outline's Files lines,
// in order: the table's file numbers) on up to threads workers (0: as many
// as the machine has, at most 4). Never fails; a file that cannot be read
// has no entries.
XrefBuild* xref_build_start(std::vector<std::string> names, int threads);

// Files scanned so far, of how many.
void xref_build_progress(const XrefBuild* build, int* done, int* total);

// Whether the build has ended (the table made, or the build stopped).
bool xref_build_finished(const XrefBuild* build);

// Asks the build to stop; the workers end after the file in hand (a ctags
// child is killed, never waited for).
void xref_build_stop(XrefBuild* build);

// Waits for the build to end and frees it: the table, or null if it was
// stopped before it ended. The caller owns the table. Every build started
// is taken before the program ends (stopped first when it is not wanted):
// that joins its threads and reaps its ctags children.
XrefTable* xref_build_take(XrefBuild* build);

// The table built at once, for the text commands.
XrefTable* xref_build_now(std::vector<std::string> names);
