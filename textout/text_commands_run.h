#pragma once
// The text commands, each given its parsed arguments; each returns its
// exit status.
struct TextArgs;

int run_grep(const TextArgs& args);
int run_cat(const TextArgs& args);
int run_list(const TextArgs& args);
int run_check(const TextArgs& args);
// --def, --refs, --callers, --callees and --includers.
int run_xref(const TextArgs& args);
int run_tags(const TextArgs& args);
int run_make_index(const TextArgs& args);
