#pragma once
// Collections for the benchmarks, generated once per process into a
// temporary directory that is removed at exit.
#include <string>

// The largest collection: 2048 files with the needle in the last line of the
// last one.
const std::string& largest_collection();
// The same index with none of its files present.
const std::string& missing_collection();
// The largest collection's files (of a few lines each) beside an index
// that names 2048 other files, none of them present.
const std::string& missing_among_files_collection();
// An index of one file line naming a file of 4095 lines.
const std::string& long_file_collection();
// The same file with CR LF line ends.
const std::string& long_crlf_file_collection();

// The largest collection packed with Deflate into COLL.ZIP, in a directory
// of its own (the index first, then the files in index order).
const std::string& largest_archive_dir();

extern const char* const bench_needle;

// Releases what is loaded, changes into dir and loads its index (name) with
// the ranges reset, as the program does at start.
void load_collection(const std::string& dir, const char* name = "KORVELTA.NDX");
