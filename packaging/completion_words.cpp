// Writes the bash completion from its template with the words of the option
// table, so that the completion knows every option the program takes.
//
// usage: completion_words TEMPLATE OUTPUT   the completion
//        completion_words --list             the words, one kind a line
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "options/option_table.h"

namespace {

// The words a reading option is completed as: "--tabs" and "--tabs=" for
// one with a value, and each "--no-" form.
std::string reading_words() {
  std::string on, off;
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_READING) continue;
    on += std::string(on.empty() ? "" : " ") + r.name;
    if (r.value == VALUE_OPTIONAL) on += std::string(" ") + r.name + "=";
    off += std::string(off.empty() ? "" : " ") + "--no-" + (r.name + 2);
  }
  return on + " " + off;
}

// The names of the rows of one kind.
std::string names_of(OptionKind kind) {
  std::string s;
  for (size_t i = 0; i < option_count; ++i)
    if (option_table[i].kind == kind) s += std::string(s.empty() ? "" : " ") + option_table[i].name;
  return s;
}

// The words of a text command's own options.
std::string flag_words(const OptionRow& command) {
  std::string s;
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& f = option_table[i];
    if (f.kind != OPTION_FLAG || (f.commands & command.commands) == 0) continue;
    s += std::string(s.empty() ? "" : " ") + f.name;
    if (f.value == VALUE_OPTIONAL) s += std::string(" ") + f.name + "=";
  }
  return s;
}

// A bash case pattern of words: "--tabs | --tabs=* | ...".
std::string pattern(const std::string& words) {
  std::istringstream in(words);
  std::string word, s;
  while (in >> word) {
    if (word.back() == '=') word += '*';
    s += (s.empty() ? "" : " | ") + word;
  }
  return s;
}

std::string suffixes() {
  std::string s;
  for (size_t i = 0; i < collection_suffix_count; ++i)
    s += std::string(s.empty() ? "" : " ") + collection_suffixes[i];
  return s;
}

std::string suffix_pattern() {
  std::string s;
  for (size_t i = 0; i < collection_suffix_count; ++i)
    s += std::string(s.empty() ? "" : " | ") + "*" + collection_suffixes[i];
  return s;
}

// The case lines that tell each text command's options and operands.
std::string command_cases() {
  std::string s;
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& c = option_table[i];
    if (c.kind != OPTION_COMMAND) continue;
    s += std::string("    ") + c.name + ") flags='" + flag_words(c) +
         "' text=" + std::to_string(c.min_operands) + " most=" + std::to_string(c.max_operands) +
         " ;;\n";
  }
  return s;
}

void replace(std::string* text, const std::string& mark, const std::string& with) {
  for (size_t at = text->find(mark); at != std::string::npos; at = text->find(mark, at))
    text->replace(at, mark.size(), with), at += with.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    std::cout << "program " << names_of(OPTION_PROGRAM) << " " << names_of(OPTION_BROWSE) << "\n"
              << "browse " << names_of(OPTION_BROWSE) << "\n"
              << "reading " << reading_words() << "\n"
              << "command " << names_of(OPTION_COMMAND) << "\n";
    for (size_t i = 0; i < option_count; ++i) {
      const OptionRow& c = option_table[i];
      if (c.kind != OPTION_COMMAND) continue;
      std::cout << "flags " << c.name << " " << flag_words(c) << "\n"
                << "operands " << c.name << " " << int(c.min_operands) << " " << int(c.max_operands)
                << "\n";
    }
    std::cout << "suffixes " << suffixes() << "\n";
    return std::cout.flush() ? 0 : 1;
  }
  if (argc != 3) {
    std::cerr << "usage: completion_words TEMPLATE OUTPUT | --list\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "completion_words: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string s = text.str();
  replace(&s, "@READING_WORDS@", reading_words());
  replace(&s, "@READING_PATTERN@", pattern(reading_words()));
  replace(&s, "@PROGRAM_WORDS@", names_of(OPTION_PROGRAM) + " " + names_of(OPTION_BROWSE));
  replace(&s, "@BROWSE_PATTERN@", pattern(names_of(OPTION_BROWSE)));
  replace(&s, "@COMMAND_WORDS@", names_of(OPTION_COMMAND));
  replace(&s, "@COMMAND_PATTERN@", pattern(names_of(OPTION_COMMAND)));
  replace(&s, "@COMMAND_CASES@", command_cases());
  replace(&s, "@SUFFIX_PATTERN@", suffix_pattern());
  std::ofstream out(argv[2]);
  out << s;
  out.close();
  if (!out) {
    std::cerr << "completion_words: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
