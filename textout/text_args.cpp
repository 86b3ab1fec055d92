// Parsing the text commands' arguments.
#include "textout/text_args.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

namespace {

struct Command {
  const char* option;
  TextCommandKind kind;
  int min_operands, max_operands;
};
const Command commands[] = {
    {"--grep", TEXT_GREP, 1, 2},
    {"--cat", TEXT_CAT, 1, 2},
    {"--list", TEXT_LIST, 0, 1},
    {"--check", TEXT_CHECK, 0, 1},
    {"--make-index", TEXT_MAKE_INDEX, 0, 1},
};

const Command* command_of(const char* arg) {
  for (const Command& c : commands)
    if (strcmp(arg, c.option) == 0) return &c;
  return nullptr;
}

bool exists(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

// --color, --color=WHEN (and the spelling --colour); false if it is none.
bool color_option(const char* arg, ColorWhen* when, bool* bad) {
  const char* rest = nullptr;
  for (const char* name : {"--color", "--colour"}) {
    const size_t n = strlen(name);
    if (strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=')) rest = arg + n;
  }
  if (rest == nullptr) return false;
  *bad = false;
  if (*rest == '\0' || strcmp(rest, "=auto") == 0 || strcmp(rest, "=tty") == 0 ||
      strcmp(rest, "=if-tty") == 0) {
    *when = COLOR_AUTO;
  } else if (strcmp(rest, "=always") == 0 || strcmp(rest, "=yes") == 0 ||
             strcmp(rest, "=force") == 0) {
    *when = COLOR_ALWAYS;
  } else if (strcmp(rest, "=never") == 0 || strcmp(rest, "=no") == 0 ||
             strcmp(rest, "=none") == 0) {
    *when = COLOR_NEVER;
  } else {
    *bad = true;
  }
  return true;
}

// -i, -w, -c, -l, also together (-iw); false if arg is anything else.
bool grep_flags(const char* arg, TextArgs* a) {
  if (arg[0] != '-' || arg[1] == '\0' || arg[1] == '-') return false;
  for (const char* p = arg + 1; *p != '\0'; ++p)
    if (strchr("iwcl", *p) == nullptr) return false;
  for (const char* p = arg + 1; *p != '\0'; ++p) {
    if (*p == 'i') a->ignore_case = true;
    if (*p == 'w') a->whole_word = true;
    if (*p == 'c') a->count = true;
    if (*p == 'l') a->names_only = true;
  }
  return true;
}

}  // namespace

bool is_text_command_option(const char* arg) { return command_of(arg) != nullptr; }

TextArgs parse_text_args(int argc, const char* const* argv) {
  TextArgs a;
  const Command* command = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) break;
    const Command* c = command_of(argv[i]);
    if (c == nullptr) continue;
    if (command != nullptr) {
      a.kind = command->kind;
      a.error = std::string(command->option) + " and " + c->option + ": one command at a time";
      return a;
    }
    command = c;
  }
  if (command == nullptr) return a;
  a.kind = command->kind;

  std::vector<const char*> operands;
  bool options_end = false;
  for (int i = 1; i < argc && a.error.empty(); ++i) {
    const char* arg = argv[i];
    if (options_end || arg[0] != '-' || strcmp(arg, "-") == 0) {
      operands.push_back(arg);
      continue;
    }
    if (strcmp(arg, "--") == 0) {
      options_end = true;
      continue;
    }
    if (command_of(arg) != nullptr) continue;
    bool bad = false;
    TextArgs flags;
    const bool grep_only = grep_flags(arg, &flags) || color_option(arg, &flags.color, &bad);
    if (grep_only && a.kind == TEXT_GREP) {
      if (bad) {
        a.error = std::string("unknown option ") + arg + " (WHEN: never, always or auto)";
        break;
      }
      a.ignore_case |= flags.ignore_case;
      a.whole_word |= flags.whole_word;
      a.count |= flags.count;
      a.names_only |= flags.names_only;
      if (strncmp(arg, "--col", 5) == 0) a.color = flags.color;
      continue;
    }
    if (strcmp(arg, "--raw") == 0 && a.kind == TEXT_CAT) {
      a.raw = true;
      continue;
    }
    if (exists(arg)) {
      operands.push_back(arg);
      continue;
    }
    if (grep_only || strcmp(arg, "--raw") == 0) {
      a.error = std::string(arg) + ": an option of " + (grep_only ? "--grep" : "--cat") +
                ", not of " + command->option;
    } else {
      a.error = std::string("unknown option ") + arg;
    }
  }
  if (!a.error.empty()) return a;
  const int n = int(operands.size());
  if (n < command->min_operands) {
    a.error = std::string(command->option) +
              (a.kind == TEXT_GREP ? " needs the TEXT to find" : " needs the NAME of a file");
    return a;
  }
  if (n > command->max_operands) {
    a.error = std::string("too many arguments for ") + command->option;
    return a;
  }
  size_t next = 0;
  if (command->min_operands == 1) a.operand = operands[next++];
  if (next < operands.size()) {
    a.collection = operands[next];
    a.collection_named = true;
  }
  return a;
}
