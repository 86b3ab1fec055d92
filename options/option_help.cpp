// The texts of --help and of a usage error, from the option table.
#include "options/option_help.h"

#include <cstring>
#include <string>
#include <vector>

#include "options/option_table.h"

namespace {

// A row's name as a list shows it: "--tabs[=N]".
std::string shown_name(const OptionRow& r) {
  std::string s = r.name;
  if (r.value == VALUE_OPTIONAL) s += std::string("[=") + r.value_name + "]";
  if (r.value == VALUE_REQUIRED) s += std::string(" ") + r.value_name;
  return s;
}

// "  LEFT  help" with the help's further lines under its first, the help
// beginning at column indent + width + 2.
void print_entry(FILE* to, int indent, int width, const std::string& left, const char* help) {
  fprintf(to, "%*s%-*s ", indent, "", width, left.c_str());
  for (const char* p = help; *p != '\0'; ++p) {
    fputc(*p, to);
    if (*p == '\n') fprintf(to, "%*s", indent + width + 1, "");
  }
  fputc('\n', to);
}

// Rows of one kind next to each other with the same help, from row i: how
// many share it, and their names (or keys) joined by sep.
size_t same_help(size_t i, bool keys, const char* sep, std::string* joined) {
  const OptionRow& first = option_table[i];
  size_t n = 0;
  joined->clear();
  for (size_t j = i; j < option_count; ++j) {
    const OptionRow& r = option_table[j];
    if (r.kind != first.kind || strcmp(r.help, first.help) != 0) break;
    if (n > 0) *joined += sep;
    *joined += keys ? r.key_name : r.name;
    ++n;
  }
  return n;
}

// The options of a text command: the one-letter ones first, as grep
// lists them, then the long ones, each kind in the table's order.
std::vector<const OptionRow*> flags_of(const OptionRow& command) {
  std::vector<const OptionRow*> flags;
  for (int long_ones = 0; long_ones < 2; ++long_ones) {
    for (size_t i = 0; i < option_count; ++i) {
      const OptionRow& f = option_table[i];
      if (f.kind != OPTION_FLAG || (f.commands & command.commands) == 0) continue;
      if ((f.name[1] == '-') == (long_ones == 1)) flags.push_back(&f);
    }
  }
  return flags;
}

}  // namespace

void print_command_forms(FILE* to) {
  fprintf(to, "Usage: brevadok [INDEXFILE | DIR | COLL.ZIP]\n");
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& c = option_table[i];
    if (c.kind != OPTION_COMMAND) continue;
    std::string form = c.name;
    for (const OptionRow* f : flags_of(c)) form += " [" + shown_name(*f) + "]";
    fprintf(to, "       brevadok %s %s\n", form.c_str(), c.operands);
  }
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& b = option_table[i];
    if (b.kind == OPTION_BROWSE) fprintf(to, "       brevadok %s %s\n", b.name, b.operands);
  }
  std::string programs;
  for (size_t i = 0; i < option_count; ++i) {
    if (option_table[i].kind != OPTION_PROGRAM) continue;
    if (!programs.empty()) programs += " | ";
    programs += option_table[i].name;
  }
  fprintf(to, "       brevadok %s\n", programs.c_str());
}

void print_program_options(FILE* to) {
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& b = option_table[i];
    if (b.kind == OPTION_BROWSE)
      print_entry(to, 2, 21, std::string(b.name) + " " + b.operands, b.help);
  }
  for (size_t i = 0; i < option_count;) {
    if (option_table[i].kind != OPTION_PROGRAM) {
      ++i;
      continue;
    }
    std::string names;
    const size_t n = same_help(i, false, ", ", &names);
    print_entry(to, 2, 21, names, option_table[i].help);
    i += n;
  }
}

void print_reading_options(FILE* to) {
  std::string off;
  int listed = 0;
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_READING) continue;
    print_entry(to, 2, 16, shown_name(r), r.help);
    if (listed++ < 2) off += std::string("--no-") + (r.name + 2) + ", ";
  }
  fprintf(to, "  %s...  switch one off again\n", off.c_str());
}

void print_reading_option_names(FILE* to) {
  constexpr size_t WIDTH = 78;
  std::string line = " ";
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_READING) continue;
    const std::string name = shown_name(r);
    if (line.size() > 1 && line.size() + 1 + name.size() > WIDTH) {
      fprintf(to, "%s\n", line.c_str());
      line = " ";
    }
    line += " " + name;
  }
  fprintf(to, "%s\n", line.c_str());
  fprintf(to, "  (--no-NAME switches one off; brevadok --help tells what each does)\n");
}

void print_text_command_help(FILE* to) {
  fprintf(to,
          "Text commands (COLL: an index file, a directory or a ZIP archive; default\n"
          "KORVELTA.NDX). They write to standard output, as UTF-8 in a UTF-8 locale,\n"
          "and never touch the terminal:\n");
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& c = option_table[i];
    if (c.kind == OPTION_END) print_entry(to, 2, 21, c.name, c.help);
    if (c.kind != OPTION_COMMAND) continue;
    print_entry(to, 2, 21, std::string(c.name) + " " + c.operands, c.help);
    for (const OptionRow* f : flags_of(c)) print_entry(to, 4, 19, shown_name(*f), f->help);
  }
}

void print_key_help(FILE* to) {
  std::string keys;
  for (size_t i = 0; i < option_count;) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_KEY) {
      ++i;
      continue;
    }
    const size_t n = same_help(i, true, " ", &keys);
    std::string help = r.help;
    for (size_t j = i; j < i + n; ++j)
      if (const char* more = option_table[j].more; more != nullptr)
        help += std::string(more[0] == '\n' ? "" : " ") + more;
    print_entry(to, 2, 12, keys, help.c_str());
    i += n;
  }
  // A reading option's key, beside the option it switches.
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_READING || r.key == 0) continue;
    print_entry(to, 2, 12, r.key_name, (std::string(r.name) + " on or off").c_str());
  }
}

void print_usage_error(const char* what) {
  // The exit code (255) tells what went wrong should these writes fail.
  (void)fprintf(stderr, "brevadok: %s\n", what);
  print_command_forms(stderr);
  (void)fprintf(stderr, "The reading options are:\n");
  print_reading_option_names(stderr);
}
