#pragma once
// The six queries of the code table, as cscope numbers them, each made a
// list of rows: where, the line's text, and the function or procedure the
// line stands in.
#include <cstdint>
#include <string>
#include <vector>

enum CodeQuery : uint8_t {
  QUERY_NONE,
  QUERY_DEFINITIONS,  // 1: where the name is defined
  QUERY_USES,         // 2: the lines using it as a whole word, its definitions left out
  QUERY_CALLERS,      // 3: the calls of it, each in its caller
  QUERY_CALLEES,      // 4: the calls inside the routines of that name
  QUERY_INCLUDERS,    // 5: the lines including a file
  QUERY_CONTAINING,   // 6: the definitions whose name holds a text
};
constexpr int CODE_QUERY_COUNT = 6;

struct CodeRow {
  int16_t file;  // the line of WIN_FILES
  int32_t line;  // the file's own, from 1
  std::string text;
  std::string function;  // the routine the line stands in; empty for none
};

struct CodeList {
  CodeQuery query = QUERY_NONE;
  std::string name;
  std::vector<CodeRow> rows;
  bool stopped = false;  // Esc stopped the query: the rows found so far
};

// What the query asks (the menu's line, the list's title: "Callers of").
const char* code_query_label(CodeQuery q);
// The prompt's label for the name the query takes ("Name: ", "File: ").
const char* code_query_prompt(CodeQuery q);

// Runs the query for name over the code table (built first if need be);
// false if the table's build was stopped. Uses read every file, the
// keyboard polled between files: Esc stops them with the rows so far.
bool run_code_query(CodeQuery q, const std::string& name, CodeList* list);
