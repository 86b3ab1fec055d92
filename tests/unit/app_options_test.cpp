// The reading options from BREVADOK and the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "browser/view_options.h"
#include "index/reading_rules.h"

namespace {

struct Outcome {
  int taken;
  std::string states;  // tabs/width, then L W Q M as 0 or 1
  std::string errors;
};

Outcome take(const char* env, std::vector<std::string> args) {
  reset_view_options();
  if (env != nullptr)
    setenv("BREVADOK", env, 1);
  else
    unsetenv("BREVADOK");
  std::vector<char*> argv{const_cast<char*>("brevadok")};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  const int taken = take_reading_options(int(argv.size()) - 1, argv.data());
  Outcome out{taken, "", testing::internal::GetCapturedStderr()};
  out.states = std::to_string(view_options.tabs) + "/" + std::to_string(view_options.tab_width) +
               " " + std::to_string(view_options.line_numbers) + std::to_string(whole_files) +
               std::to_string(view_options.quick_find) + std::to_string(view_options.messages);
  unsetenv("BREVADOK");
  reset_view_options();
  return out;
}

TEST(AppOptions, EnvironmentThenCommandLine) {
  const struct {
    const char* env;
    std::vector<std::string> args;
    int taken;
    const char* states;
  } cases[] = {
      {nullptr, {}, 0, "0/8 0000"},
      {nullptr, {"COLL.NDX"}, 0, "0/8 0000"},
      {"--tabs=4 --line-numbers", {"COLL.NDX"}, 0, "1/4 1000"},
      {"  --tabs\t--messages  ", {}, 0, "1/8 0001"},
      {"", {"--whole-files", "--quick-find", "--messages"}, 3, "0/8 0111"},
      // The later wins.
      {"--tabs", {"--no-tabs", "X"}, 1, "0/8 0000"},
      {"--tabs=3", {"--tabs", "X"}, 1, "1/8 0000"},
      {"--tabs=3", {"--tabs=5", "X"}, 1, "1/5 0000"},
      {"--tabs=3", {"--no-tabs", "X"}, 1, "0/3 0000"},
      {"--whole-files", {"--no-whole-files", "--line-numbers", "--no-line-numbers"}, 3, "0/8 0000"},
      // Left to the other rules of the command line.
      {nullptr, {"--whole-files", "--help"}, 1, "0/8 0100"},
      {nullptr, {"--version"}, 0, "0/8 0000"},
      {nullptr, {"--tabs=?"}, 0, "0/8 0000"},
      {nullptr, {"X", "--tabs"}, 0, "0/8 0000"},
      {nullptr, {"--", "X"}, 0, "0/8 0000"},
      {nullptr, {"-t", "X"}, 0, "0/8 0000"},
      // The last argument is the index file's name, whatever it begins with.
      {nullptr, {"--tabs", "--versions"}, 1, "1/8 0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "(unset)") + " | " +
                 (c.args.empty() ? "" : c.args[0]));
    const Outcome o = take(c.env, c.args);
    EXPECT_EQ(o.taken, c.taken);
    EXPECT_EQ(o.states, c.states);
    EXPECT_EQ(o.errors, "");
  }
}

// --today sets its options at once; an option after it wins, and
// --no-today clears them all. The mouse, Esc's cancel and the hints are
// options of their own.
TEST(AppOptions, TodaySetsItsOptions) {
  const auto states = [] {
    return std::to_string(view_options.tabs) + std::to_string(view_options.line_numbers) +
           std::to_string(whole_files) + std::to_string(view_options.messages) +
           std::to_string(view_options.hints) + std::to_string(view_options.esc_cancels) + " " +
           std::to_string(view_options.quick_find) + std::to_string(view_options.mouse);
  };
  const struct {
    const char* env;
    std::vector<std::string> args;
    const char* states;
  } cases[] = {
      {"--today", {}, "111111 00"},
      {nullptr, {"--today", "X"}, "111111 00"},
      {"--today", {"--no-whole-files", "--no-hints", "X"}, "110101 00"},
      {"--tabs=4 --mouse", {"--today", "--no-today", "X"}, "000000 01"},
      {nullptr, {"--esc-cancels", "--hints", "--mouse", "X"}, "000011 01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env != nullptr ? c.env : c.args[0]);
    reset_view_options();
    if (c.env != nullptr)
      setenv("BREVADOK", c.env, 1);
    else
      unsetenv("BREVADOK");
    std::vector<char*> argv{const_cast<char*>("brevadok")};
    std::vector<std::string> args = c.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int leading = c.args.empty() ? 0 : int(c.args.size()) - 1;  // all but the index
    EXPECT_EQ(take_reading_options(int(argv.size()) - 1, argv.data()), leading);
    EXPECT_EQ(states(), c.states);
  }
  unsetenv("BREVADOK");
  reset_view_options();
}

// --wrap and --remember, as the other reading options are taken.
TEST(AppOptions, WrapAndRemember) {
  const struct {
    const char* env;
    std::vector<std::string> args;
    int taken;
    int wrap, remember;
  } cases[] = {
      {nullptr, {"X"}, 0, 0, 0},
      {"--wrap", {"X"}, 0, 1, 0},
      {"--wrap --remember", {"--no-wrap", "X"}, 1, 0, 1},
      {nullptr, {"--remember", "--wrap", "X"}, 2, 1, 1},
      {"--remember", {"--no-remember", "X"}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "(unset)") + " | " + c.args[0]);
    reset_view_options();
    if (c.env != nullptr)
      setenv("BREVADOK", c.env, 1);
    else
      unsetenv("BREVADOK");
    std::vector<std::string> args = c.args;
    std::vector<char*> argv{const_cast<char*>("brevadok")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(take_reading_options(int(argv.size()) - 1, argv.data()), c.taken);
    EXPECT_EQ(view_options.wrap, c.wrap);
    EXPECT_EQ(view_options.remember, c.remember);
    unsetenv("BREVADOK");
    reset_view_options();
  }
  const std::string errors = take(nullptr, {"--wrap=1"}).errors;
  EXPECT_EQ(errors.substr(0, errors.find('\n')), "brevadok: option --wrap=1 takes no value");
}

TEST(AppOptions, BadOptionsAreNamed) {
  const struct {
    const char* env;
    std::vector<std::string> args;
    const char* first_line;
  } cases[] = {
      {nullptr, {"--frob", "X"}, "brevadok: unknown option --frob"},
      {nullptr, {"--tabs", "--line-number", "X"}, "brevadok: unknown option --line-number"},
      {nullptr, {"--tabs=0"}, "brevadok: option --tabs=0 wants a tab width from 1 to 64"},
      {nullptr, {"--tabs=65"}, "brevadok: option --tabs=65 wants a tab width from 1 to 64"},
      {nullptr, {"--tabs="}, "brevadok: option --tabs= wants a tab width from 1 to 64"},
      {nullptr, {"--tabs=+4"}, "brevadok: option --tabs=+4 wants a tab width from 1 to 64"},
      {nullptr, {"--tabs=4x"}, "brevadok: option --tabs=4x wants a tab width from 1 to 64"},
      {nullptr, {"--no-tabs=4"}, "brevadok: option --no-tabs=4 takes no value"},
      {nullptr, {"--messages=yes"}, "brevadok: option --messages=yes takes no value"},
      {"--bogus", {}, "brevadok: unknown option --bogus (in BREVADOK)"},
      {"--tabs --help", {}, "brevadok: unknown option --help (in BREVADOK)"},
      {"COLL.NDX", {}, "brevadok: unknown option COLL.NDX (in BREVADOK)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    const Outcome o = take(c.env, c.args);
    EXPECT_EQ(o.taken, -1);
    EXPECT_EQ(o.errors.substr(0, o.errors.find('\n')), c.first_line);
    // The options are listed after the message.
    EXPECT_NE(o.errors.find("--whole-files"), std::string::npos);
  }
}

}  // namespace
