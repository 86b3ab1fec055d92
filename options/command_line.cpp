// The command line's one grammar, over the option table.
#include "options/command_line.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

enum class Taken { YES, NOT_MINE, BAD };

bool exists(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0;
}

// The values a reading option takes, and how the mistake is told.
struct ValueRange {
  OptionField field;
  const char* what;
  int low, high;
};
const ValueRange value_ranges[] = {{FIELD_TABS, "a tab width", 1, TAB_WIDTH_MAX}};

// A reading option given as "--name", "--no-name" or "--name=value".
Taken take_reading(const char* arg, int argument, ReadingSetting* s, std::string* why) {
  if (strncmp(arg, "--", 2) != 0) return Taken::NOT_MINE;
  std::string name = arg;
  const char* value = nullptr;
  const size_t eq = name.find('=');
  if (eq != std::string::npos) {
    value = arg + eq + 1;
    name.resize(eq);
  }
  const bool off = name.compare(0, 5, "--no-") == 0;
  if (off) name.erase(2, 3);
  const OptionRow* row = named_row(name.c_str());
  if (row == nullptr || row->kind != OPTION_READING) return Taken::NOT_MINE;
  *s = {row, !off, -1, argument};
  if (value == nullptr) return Taken::YES;
  if (off || row->value == VALUE_NONE) {
    *why = "takes no value";
    return Taken::BAD;
  }
  if (row->field == FIELD_SCOPE) {
    // section:N, group:N or file:NAME; what it names is looked up once the
    // collection is loaded.
    const bool number =
        (strncmp(value, "section:", 8) == 0 || strncmp(value, "group:", 6) == 0) &&
        strspn(strchr(value, ':') + 1, "0123456789") == strlen(strchr(value, ':') + 1) &&
        strchr(value, ':')[1] != '\0';
    if (!number && !(strncmp(value, "file:", 5) == 0 && value[5] != '\0')) {
      *why = "wants section:N, group:N or file:NAME";
      return Taken::BAD;
    }
    s->text = value;
    return Taken::YES;
  }
  for (const ValueRange& v : value_ranges) {
    if (v.field != row->field) continue;
    char* end = nullptr;
    const long n = strtol(value, &end, 10);
    if (*value < '0' || *value > '9' || *end != '\0' || n < v.low || n > v.high) {
      *why = std::string("wants ") + v.what + " from " + std::to_string(v.low) + " to " +
             std::to_string(v.high);
      return Taken::BAD;
    }
    s->value = int(n);
  }
  return Taken::YES;
}

void reading_mistake(CommandLine* line, const char* arg, const std::string& why,
                     const char* where) {
  line->form = FORM_ERROR;
  line->reading_error = true;
  line->error = why.empty() ? std::string("unknown option ") + arg + where
                            : std::string("option ") + arg + where + " " + why;
}

// A reading option among a command's arguments, added to the line; a bad
// one makes the line a mistake.
Taken take_reading_into(const char* arg, int argument, CommandLine* line) {
  ReadingSetting s;
  std::string why;
  const Taken t = take_reading(arg, argument, &s, &why);
  if (t == Taken::YES) line->reading.push_back(s);
  if (t == Taken::BAD) reading_mistake(line, arg, why, "");
  return t;
}

// The words of BREVADOK, split at blanks; each must be a reading option
// that may stand there.
bool take_environment(const char* env, CommandLine* line) {
  std::string word;
  for (const char* p = env;; ++p) {
    if (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') {
      word += *p;
      continue;
    }
    if (!word.empty()) {
      ReadingSetting s;
      std::string why;
      const Taken t = take_reading(word.c_str(), 0, &s, &why);
      if (t != Taken::YES || !s.row->in_environment) {
        reading_mistake(line, word.c_str(), why, " (in BREVADOK)");
        return false;
      }
      line->reading.push_back(s);
    }
    word.clear();
    if (*p == '\0') return true;
  }
}

// The names that end the reading options in front: a run of its own, a
// text command, "--".
bool ends_leading(const char* arg) {
  const OptionRow* r = named_row(arg);
  return r != nullptr && (r->kind == OPTION_PROGRAM || r->kind == OPTION_COMMAND ||
                          r->kind == OPTION_BROWSE || r->kind == OPTION_END);
}

TextCommandKind kind_of(const OptionRow& command) {
  switch (command.field) {
    case FIELD_GREP: return TEXT_GREP;
    case FIELD_CAT: return TEXT_CAT;
    case FIELD_LIST: return TEXT_LIST;
    case FIELD_CHECK: return TEXT_CHECK;
    case FIELD_DEF: return TEXT_DEF;
    case FIELD_REFS: return TEXT_REFS;
    case FIELD_CALLERS: return TEXT_CALLERS;
    case FIELD_CALLEES: return TEXT_CALLEES;
    case FIELD_INCLUDERS: return TEXT_INCLUDERS;
    case FIELD_TAGS: return TEXT_TAGS;
    case FIELD_TAG: return TEXT_TAG;
    case FIELD_MAKE_INDEX: return TEXT_MAKE_INDEX;
    default: return TEXT_NONE;
  }
}

// The words of --color=WHEN; "" stands for --color alone.
struct ColorWord {
  const char* word;
  ColorWhen when;
};
const ColorWord color_words[] = {
    {"", COLOR_AUTO},        {"auto", COLOR_AUTO},     {"tty", COLOR_AUTO},
    {"if-tty", COLOR_AUTO},  {"always", COLOR_ALWAYS}, {"yes", COLOR_ALWAYS},
    {"force", COLOR_ALWAYS}, {"never", COLOR_NEVER},   {"no", COLOR_NEVER},
    {"none", COLOR_NEVER},
};

// The flag rows an argument names: "--name[=value]", or "-iw" for several
// one-letter ones. The commands that take them all, or 0 if it names none.
uint16_t flag_rows(const char* arg, std::vector<const OptionRow*>* rows, const char** value) {
  rows->clear();
  *value = nullptr;
  if (arg[0] != '-' || arg[1] == '\0') return 0;
  if (arg[1] == '-') {
    std::string name = arg;
    const size_t eq = name.find('=');
    if (eq != std::string::npos) name.resize(eq);
    const OptionRow* r = named_row(name.c_str());
    if (r == nullptr || r->kind != OPTION_FLAG) return 0;
    if (eq != std::string::npos && r->value == VALUE_NONE) return 0;
    *value = eq != std::string::npos ? arg + eq + 1 : "";
    rows->push_back(r);
    return r->commands;
  }
  uint16_t commands = 0xFFFF;
  for (const char* p = arg + 1; *p != '\0'; ++p) {
    const char one[3] = {'-', *p, '\0'};
    const OptionRow* r = named_row(one);
    if (r == nullptr || r->kind != OPTION_FLAG) return 0;
    rows->push_back(r);
    commands &= r->commands;
  }
  return commands;
}

// Sets a flag's field; false for a value it does not take.
bool set_flag(const OptionRow& row, const char* value, TextArgs* a) {
  switch (row.field) {
    case FIELD_IGNORE_CASE: a->ignore_case = true; return true;
    case FIELD_WHOLE_WORD: a->whole_word = true; return true;
    case FIELD_COUNT: a->count = true; return true;
    case FIELD_NAMES_ONLY: a->names_only = true; return true;
    case FIELD_NO_MESSAGES: a->no_messages = true; return true;
    case FIELD_RAW: a->raw = true; return true;
    case FIELD_EXTENDED: a->regex = true; return true;
    case FIELD_FIXED: a->regex = false; return true;
    case FIELD_INVERT: a->invert = true; return true;
    case FIELD_ONLY_MATCHING: a->only_matching = true; return true;
    case FIELD_COLOR:
      for (const ColorWord& w : color_words) {
        if (strcmp(value, w.word) != 0) continue;
        a->color = w.when;
        return true;
      }
      return false;
    default: return false;
  }
}

// What a command's first operand is, for its usage error.
const char* operand_needed(TextCommandKind kind) {
  switch (kind) {
    case TEXT_GREP: return " needs the TEXT to find";
    case TEXT_INCLUDERS: return " needs the NAME of the included FILE";
    case TEXT_DEF:
    case TEXT_REFS:
    case TEXT_CALLERS:
    case TEXT_CALLEES:
    case TEXT_TAG: return " needs the NAME to look for";
    default: return " needs the NAME of a file";
  }
}

// A flag with a value of its own (-e PATTERN, -A N), the value the next
// argument or joined to the name (-A2): the arguments it takes (0: arg is
// none), the value in *value.
int valued_flag(int argc, const char* const* argv, int i, const OptionRow** row,
                const char** value) {
  const char* arg = argv[i];
  if (arg[0] != '-' || arg[1] == '\0' || arg[1] == '-') return 0;
  const char name[3] = {'-', arg[1], '\0'};
  const OptionRow* r = named_row(name);
  if (r == nullptr || r->kind != OPTION_FLAG || r->value != VALUE_REQUIRED) return 0;
  *row = r;
  if (arg[2] != '\0') {
    *value = arg + 2;
    return 1;
  }
  *value = i + 1 < argc ? argv[i + 1] : nullptr;
  return 2;
}

// Sets a valued flag's field; the mistake in *why.
bool set_valued(const OptionRow& row, const char* value, TextArgs* a, std::string* why) {
  if (value == nullptr) {
    *why = std::string(row.name) + " needs " + row.value_name;
    return false;
  }
  if (row.field == FIELD_PATTERN) {
    a->patterns.push_back(value);
    return true;
  }
  char* end = nullptr;
  const long n = strtol(value, &end, 10);
  if (*value < '0' || *value > '9' || *end != '\0' || n > 1000000) {
    *why = std::string(row.name) + " wants a number of lines, not " + value;
    return false;
  }
  if (row.field != FIELD_BEFORE) a->after = int(n);
  if (row.field != FIELD_AFTER) a->before = int(n);
  return true;
}

// The text command among argv[start..] (before a "--"), its options and
// operands.
void parse_text_command(int argc, const char* const* argv, int start, const OptionRow& command,
                        CommandLine* line) {
  TextArgs& a = line->text;
  a.kind = kind_of(command);
  bool mode_given = false;  // -E or -F
  std::vector<const char*> operands;
  bool options_end = false;
  std::vector<const OptionRow*> rows;
  for (int i = start; i < argc; ++i) {
    const char* arg = argv[i];
    if (options_end || arg[0] != '-' || strcmp(arg, "-") == 0) {
      operands.push_back(arg);
      continue;
    }
    const OptionRow* named = named_row(arg);
    if (named != nullptr && named->kind == OPTION_END) {
      options_end = true;
      continue;
    }
    if (named != nullptr && named->kind == OPTION_COMMAND) continue;
    const Taken t = take_reading_into(arg, i, line);
    if (t == Taken::YES) continue;
    if (t == Taken::BAD) return;
    const char* value = nullptr;
    const OptionRow* valued = nullptr;
    const int taken = valued_flag(argc, argv, i, &valued, &value);
    if (taken > 0 && (valued->commands & command.commands) != 0) {
      if (!set_valued(*valued, value, &a, &line->error)) {
        line->form = FORM_ERROR;
        return;
      }
      i += taken - 1;
      continue;
    }
    const uint16_t owners = flag_rows(arg, &rows, &value);
    if ((owners & command.commands) != 0) {
      for (const OptionRow* r : rows) {
        if (r->field == FIELD_EXTENDED || r->field == FIELD_FIXED) mode_given = true;
        if (set_flag(*r, value, &a)) continue;
        line->error = std::string("unknown option ") + arg + " (" + r->value_name +
                      ": never, always or auto)";
        line->form = FORM_ERROR;
        return;
      }
      continue;
    }
    if (exists(arg)) {
      operands.push_back(arg);
      continue;
    }
    line->form = FORM_ERROR;
    if (owners != 0) {
      const OptionRow* owner = nullptr;
      for (uint16_t bit = 1; owner == nullptr && bit != 0; bit = uint16_t(bit << 1))
        if ((owners & bit) != 0) owner = command_row(bit);
      line->error = std::string(arg) + ": an option of " + owner->name + ", not of " + command.name;
    } else {
      line->error = std::string("unknown option ") + arg;
    }
    return;
  }
  // Without -E or -F the patterns are as the browser's find text: --regex.
  if (!mode_given)
    for (const ReadingSetting& r : line->reading)
      if (r.row->field == FIELD_REGEX) a.regex = r.on;
  const size_t n = operands.size();
  // With -e the patterns are given: every operand is the collection.
  const size_t no_text = a.kind == TEXT_GREP && !a.patterns.empty() ? 1 : 0;
  line->form = FORM_ERROR;
  if (n + no_text < command.min_operands) {
    line->error = std::string(command.name) + operand_needed(a.kind);
    return;
  }
  if (n + no_text > command.max_operands) {
    line->error = std::string("too many arguments for ") + command.name;
    return;
  }
  line->form = FORM_TEXT;
  size_t next = 0;
  if (command.min_operands == 1 && no_text == 0) a.operand = operands[next++];
  if (next < n) {
    a.collection = operands[next];
    a.collection_named = true;
  }
}

// --view FILE, reading options about it: the file, and its folder as the
// collection.
void parse_view(int argc, const char* const* argv, int start, const OptionRow& form,
                CommandLine* line) {
  std::vector<const char*> operands;
  bool options_end = false;
  for (int i = start; i < argc; ++i) {
    const char* arg = argv[i];
    if (!options_end && strcmp(arg, "--") == 0) {
      options_end = true;
      continue;
    }
    const Taken t = options_end ? Taken::NOT_MINE : take_reading_into(arg, i, line);
    if (t == Taken::YES) continue;
    if (t == Taken::BAD) return;
    operands.push_back(arg);
  }
  if (operands.size() != form.max_operands) {
    line->form = FORM_ERROR;
    line->error = std::string(form.name) + " needs the name of one " + form.operands;
    return;
  }
  line->view = operands[0];
  const char* slash = strrchr(operands[0], '/');
  line->index = slash == nullptr       ? std::string(".")
                : slash == operands[0] ? std::string("/")
                                       : std::string(operands[0], size_t(slash - operands[0]));
}

// An argument that begins with '-' and is neither an option nor a file.
bool unknown_option(const char* arg) {
  if (arg[0] != '-' || strchr(arg, '?') != nullptr) return false;
  const OptionRow* r = named_row(arg);
  if (r != nullptr && r->kind == OPTION_PROGRAM) return false;
  return !exists(arg);
}

CommandLine parse_line(int argc, const char* const* argv, const char* environment) {
  CommandLine line;
  if (environment != nullptr && !take_environment(environment, &line)) return line;
  int i = 1;
  for (; i < argc; ++i) {
    const char* arg = argv[i];
    // A "?" asks for the usage text, whatever else the argument holds.
    if (strchr(arg, '?') != nullptr || ends_leading(arg)) break;
    ReadingSetting s;
    std::string why;
    const Taken t = take_reading(arg, i, &s, &why);
    if (t == Taken::YES) {
      line.reading.push_back(s);
      continue;
    }
    // The last argument is left to the browser's form: it may be a file.
    if (t == Taken::BAD || (strncmp(arg, "--", 2) == 0 && i + 1 < argc)) {
      reading_mistake(&line, arg, why, "");
      return line;
    }
    break;
  }
  line.leading = i - 1;

  const OptionRow* command = nullptr;
  for (int j = i; j < argc; ++j) {
    const OptionRow* r = named_row(argv[j]);
    if (r != nullptr && r->kind == OPTION_END) break;
    if (r == nullptr || r->kind != OPTION_COMMAND) continue;
    if (command != nullptr) {
      line.text.kind = kind_of(*command);
      line.form = FORM_ERROR;
      line.error = std::string(command->name) + " and " + r->name + ": one command at a time";
      return line;
    }
    command = r;
  }
  if (command != nullptr) {
    parse_text_command(argc, argv, i, *command, &line);
    return line;
  }
  if (i < argc) {
    const OptionRow* form = named_row(argv[i]);
    if (form != nullptr && form->kind == OPTION_BROWSE) {
      parse_view(argc, argv, i + 1, *form, &line);
      return line;
    }
  }

  const int rest = argc - i;
  if (rest == 1 && unknown_option(argv[i])) {
    line.form = FORM_ERROR;
    line.error = std::string("unknown option ") + argv[i];
    return line;
  }
  if (rest > 1) {
    line.form = FORM_USAGE;
    return line;
  }
  if (rest == 1) {
    const char* arg = argv[i];
    const OptionRow* r = named_row(arg);
    if (r != nullptr && r->kind == OPTION_PROGRAM) {
      line.form = r->field == FIELD_HELP ? FORM_HELP : FORM_VERSION;
    } else if (strchr(arg, '?') != nullptr) {
      line.form = FORM_USAGE;
    } else {
      line.index = arg;
    }
  }
  return line;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv, const char* environment) {
  CommandLine line = parse_line(argc, argv, environment);
  // --scope=WHERE narrows --grep; the browser asks where instead.
  for (const ReadingSetting& s : line.reading) {
    if (s.text == nullptr) continue;
    if (line.form == FORM_TEXT && line.text.kind == TEXT_GREP) {
      line.text.scope = s.text;
    } else if (line.form == FORM_TEXT || line.form == FORM_BROWSE) {
      line.form = FORM_ERROR;
      line.error = std::string("--scope=") + s.text + ": a place is given to --grep only";
      line.reading_error = true;
    }
  }
  return line;
}
