// The option table: no key or name given twice (the reserved keys
// included), the reserved keys inert, and the manual page's option lists
// holding exactly the table's options.
#include "options/option_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "browser/key_table.h"
#include "options/option_help.h"

namespace {

std::vector<std::string> names_of(const OptionRow& r) {
  std::vector<std::string> names;
  if (r.name != nullptr) names.push_back(r.name);
  if (r.alias != nullptr) names.push_back(r.alias);
  // A reading option's "--no-" form is a name of its own.
  if (r.kind == OPTION_READING) names.push_back(std::string("--no-") + (r.name + 2));
  return names;
}

TEST(OptionTable, NoKeyOrNameCollides) {
  std::set<uint16_t> keys;
  std::set<std::string> names;
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    SCOPED_TRACE(r.name != nullptr ? r.name : r.key_name);
    ASSERT_NE(r.help, nullptr);
    EXPECT_TRUE(r.name != nullptr || r.key != 0);
    if (r.key != 0) {
      // A letter is kept as its capital and stands for both cases.
      EXPECT_FALSE(r.key >= 'a' && r.key <= 'z');
      EXPECT_NE(r.key_name, nullptr);
      EXPECT_TRUE(keys.insert(r.key).second) << "key given twice: " << r.key_name;
    }
    for (const std::string& n : names_of(r))
      EXPECT_TRUE(names.insert(n).second) << "name given twice: " << n;
  }
  // The keys of the commands to come are held.
  for (uint16_t k : {uint16_t('/'), uint16_t(0x13), uint16_t('&'), uint16_t(':'), uint16_t('G'),
                     uint16_t('S'), uint16_t('O'), uint16_t(0x09), uint16_t(0x0F00), uint16_t(0x1D),
                     uint16_t('X'), uint16_t(0x08)})
    EXPECT_EQ(keys.count(k), 1u) << std::hex << k;
}

// A reserved key is no key of the browser's: it finds no row, so neither
// the main loop nor the help window acts on it, and nothing lists it.
TEST(OptionTable, ReservedKeysAreInert) {
  testing::internal::CaptureStdout();
  print_key_help(stdout);
  const std::string help = testing::internal::GetCapturedStdout();
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_RESERVED) continue;
    SCOPED_TRACE(r.key_name);
    EXPECT_EQ(key_row(r.key), nullptr);
    if (r.key >= 'A' && r.key <= 'Z') {
      EXPECT_EQ(key_row(uint16_t(r.key + 32)), nullptr);
    }
    EXPECT_EQ(key_field(r.key), FIELD_NONE);
    EXPECT_EQ(key_command(key_field(r.key)), nullptr);
    EXPECT_EQ(help.find(std::string("  ") + r.key_name + " "), std::string::npos) << help;
  }
  EXPECT_EQ(key_row('t')->field, FIELD_TABS);
  EXPECT_EQ(key_row('T')->field, FIELD_TABS);
}

// Every key of the browser does what its row says: the key table has its
// command, but for the keys the main loop takes itself and the terminal's.
TEST(OptionTable, EveryKeyHasItsCommand) {
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.key == 0 || r.kind == OPTION_RESERVED) continue;
    SCOPED_TRACE(r.key_name);
    EXPECT_EQ(key_field(r.key), r.field);
    const bool own = r.field == RUN_QUIT || r.field == RUN_HELP_WINDOW || r.field == RUN_SUSPEND;
    EXPECT_EQ(key_command(r.field) == nullptr, own);
  }
}

// The names the manual page lists as items (the line after each .TP) of
// its OPTIONS and TEXT COMMANDS sections, and those its SYNOPSIS names (a
// one-letter name may be a capital: grep's -E, -A).
struct ManNames {
  std::set<std::string> items, synopsis;
};

ManNames man_names() {
  std::ifstream in(BREVADOK_SOURCE_DIR "/doc/brevadok.1");
  EXPECT_TRUE(in.good());
  ManNames found;
  const std::regex option(
      R"((^|[ "\[(>]|\\f[BIR])((\\-){1,2}[A-Za-z][a-z\\-]*|\\-\\-)(?=$|[ "\]\[=,)\\]))");
  std::string line, section;
  bool item = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
    const bool listed = item && (section == "OPTIONS" || section == "\"TEXT COMMANDS\"" ||
                                 section == "TEXT COMMANDS");
    item = line == ".TP";
    if (!listed && section != "SYNOPSIS") continue;
    for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m) {
      std::string name = (*m)[2];
      for (size_t at; (at = name.find("\\-")) != std::string::npos;) name.erase(at, 1);
      (listed ? found.items : found.synopsis).insert(name);
    }
  }
  return found;
}

TEST(OptionTable, ManualPageListsEveryOption) {
  const ManNames man = man_names();
  std::set<std::string> table_items, table_synopsis;
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.name == nullptr) continue;
    if (r.kind == OPTION_PROGRAM || r.kind == OPTION_COMMAND || r.kind == OPTION_FLAG)
      table_synopsis.insert(r.name);
    if (r.kind == OPTION_PROGRAM) continue;
    for (const std::string& n : names_of(r))
      if (n != "--colour") table_items.insert(n);
  }
  EXPECT_EQ(man.items, table_items);
  for (const std::string& n : table_synopsis) EXPECT_EQ(man.synopsis.count(n), 1u) << n;
}

// A mistake's list names every reading option, on lines that fit a
// terminal.
TEST(OptionTable, MistakesListEveryReadingOption) {
  testing::internal::CaptureStdout();
  print_reading_option_names(stdout);
  const std::string list = testing::internal::GetCapturedStdout();
  for (size_t i = 0; i < option_count; ++i) {
    if (option_table[i].kind != OPTION_READING) continue;
    EXPECT_NE(list.find(std::string(" ") + option_table[i].name), std::string::npos)
        << option_table[i].name;
  }
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// A reading option's key says the new state in words of its own.
TEST(OptionTable, EveryOptionKeySaysItsState) {
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_READING || r.key == 0) continue;
    SCOPED_TRACE(r.name);
    EXPECT_NE(r.said_on, nullptr);
    EXPECT_NE(r.said_off, nullptr);
  }
}

// --today names reading options, each once, none of them --today.
TEST(OptionTable, TodayNamesReadingOptions) {
  std::set<std::string> seen;
  for (size_t i = 0; i < today_option_count; ++i) {
    const std::string name = today_options[i];
    SCOPED_TRACE(name);
    EXPECT_TRUE(seen.insert(name).second);
    const OptionRow* r = named_row(name.c_str());
    // --follow comes with the hit list's options.
    if (r == nullptr && name == "--follow") continue;
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, OPTION_READING);
    EXPECT_NE(r->field, FIELD_TODAY);
  }
}

// The lists of --help hold every row of their kind.
TEST(OptionTable, HelpListsEveryRow) {
  testing::internal::CaptureStdout();
  print_command_forms(stdout);
  print_program_options(stdout);
  print_reading_options(stdout);
  print_text_command_help(stdout);
  print_key_help(stdout);
  const std::string help = testing::internal::GetCapturedStdout();
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind == OPTION_RESERVED) continue;
    const std::string what = r.name != nullptr ? r.name : r.key_name;
    EXPECT_NE(help.find(" " + what), std::string::npos) << what;
  }
}

}  // namespace
