// Taking the reading options from BREVADOK and the command line.
#include "app/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "browser/view_options.h"
#include "index/reading_rules.h"

const char reading_options_text[] =
    "  --tabs[=N]       show tabs as blanks to the next multiple of N columns (8)\n"
    "  --line-numbers   show line numbers in the viewer\n"
    "  --whole-files    read files whole: every line, in one piece, NULs shown\n"
    "  --quick-find     find asks only for the text (capitals: case counts)\n"
    "  --messages       say when a search finds nothing; scroll a hit into view\n"
    "  --no-tabs, --no-line-numbers, ...  switch one off again\n";

namespace {

struct Flag {
  const char* name;
  uint8_t* value;
};

const Flag flags[] = {
    {"line-numbers", &view_options.line_numbers},
    {"whole-files", &whole_files},
    {"quick-find", &view_options.quick_find},
    {"messages", &view_options.messages},
};

// The other options of the command line, left to their own rules.
const char* const other_options[] = {"-h",     "--help",  "--version",    "--grep", "--cat",
                                     "--list", "--check", "--make-index", "--view"};

enum class Taken { YES, NOT_MINE, BAD };

// Sets one option given as "--name" or "--name=value".
Taken take(const char* arg, std::string* why) {
  if (strncmp(arg, "--", 2) != 0) return Taken::NOT_MINE;
  std::string name = arg + 2;
  const char* value = nullptr;
  const size_t eq = name.find('=');
  if (eq != std::string::npos) {
    value = arg + 2 + eq + 1;
    name.resize(eq);
  }
  const bool off = name.compare(0, 3, "no-") == 0;
  if (off) name.erase(0, 3);
  if (name == "tabs") {
    if (value != nullptr && off) {
      *why = "takes no value";
      return Taken::BAD;
    }
    if (value == nullptr && !off) view_options.tab_width = TAB_WIDTH_DEFAULT;
    if (value != nullptr) {
      char* end = nullptr;
      const long n = strtol(value, &end, 10);
      if (*value < '0' || *value > '9' || *end != '\0' || n < 1 || n > TAB_WIDTH_MAX) {
        *why = "wants a tab width from 1 to " + std::to_string(TAB_WIDTH_MAX);
        return Taken::BAD;
      }
      view_options.tab_width = int16_t(n);
    }
    view_options.tabs = !off;
    return Taken::YES;
  }
  for (const Flag& f : flags) {
    if (name != f.name) continue;
    if (value != nullptr) {
      *why = "takes no value";
      return Taken::BAD;
    }
    *f.value = !off;
    return Taken::YES;
  }
  return Taken::NOT_MINE;
}

bool is_other_option(const char* arg) {
  for (const char* o : other_options)
    if (strcmp(arg, o) == 0) return true;
  return false;
}

// The exit code (255) says what went wrong should these writes fail too.
void complain(const char* arg, const std::string& why, const char* where) {
  if (why.empty())
    (void)fprintf(stderr, "brevadok: unknown option %s%s\n", arg, where);
  else
    (void)fprintf(stderr, "brevadok: option %s%s %s\n", arg, where, why.c_str());
  (void)fprintf(stderr, "The reading options are:\n%s", reading_options_text);
}

// The words of BREVADOK, split at blanks.
bool take_environment() {
  const char* env = getenv("BREVADOK");
  if (env == nullptr) return true;
  std::vector<std::string> words;
  std::string word;
  for (const char* p = env;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t' || *p == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  for (const std::string& w : words) {
    std::string why;
    if (take(w.c_str(), &why) != Taken::YES) {
      complain(w.c_str(), why, " (in BREVADOK)");
      return false;
    }
  }
  return true;
}

}  // namespace

int take_reading_options(int argc, char** argv) {
  if (!take_environment()) return -1;
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    // A "?" asks for the usage text, whatever else the argument holds.
    if (strchr(arg, '?') != nullptr || is_other_option(arg) || strcmp(arg, "--") == 0) break;
    std::string why;
    const Taken t = take(arg, &why);
    if (t == Taken::YES) continue;
    if (t == Taken::BAD || (strncmp(arg, "--", 2) == 0 && i + 1 < argc)) {
      complain(arg, why, "");
      return -1;
    }
    break;
  }
  return i - 1;
}
