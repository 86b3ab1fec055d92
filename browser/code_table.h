#pragma once
// The collection's code table in the browser: built in the background on
// first use, with its progress on the status row, Esc stopping it.
struct XrefTable;

// The table, built now if it is not yet (the keyboard polled meanwhile);
// null if Esc stopped the build, which the status row then says.
const XrefTable* code_table();
// Drops the table (a new collection; tests).
void reset_code_table();

// How many threads build it (0: as suits the machine). Tests set it.
extern int code_table_threads;
