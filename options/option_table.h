#pragma once
// The one table of the program's options and keys: every name the command
// line and BREVADOK take, every key the browser acts on, and the keys kept
// for commands to come, so that none is given twice. The parser, --help,
// the help window, the browser's key table, the completion and the check of
// the manual page all read it; adding an option is a row here and its
// behaviour where its field is kept.
#include <cstddef>
#include <cstdint>

enum OptionKind : uint8_t {
  OPTION_PROGRAM,   // -h, --help, --version: a run of its own
  OPTION_READING,   // a reading option: BREVADOK, the command line, its key
  OPTION_COMMAND,   // a text command (--grep, --cat, --list, --check, --make-index)
  OPTION_BROWSE,    // a form of the browser with its operands (--view FILE)
  OPTION_FLAG,      // an option of some text commands (-i, --raw)
  OPTION_END,       // "--": the end of the options
  OPTION_KEY,       // a key of the browser
  OPTION_RESERVED,  // a key kept for a command to come: no behaviour yet
};

// What a row sets (an option) or runs (a key). Where the field is kept is
// its owner's business: the browser's reading options (browser/
// view_options), the text commands' arguments (TextArgs), the key table.
enum OptionField : uint8_t {
  FIELD_NONE,
  FIELD_HELP,
  FIELD_VERSION,
  FIELD_TABS,
  FIELD_LINE_NUMBERS,
  FIELD_WHOLE_FILES,
  FIELD_QUICK_FIND,
  FIELD_MESSAGES,
  FIELD_FOLLOW,
  FIELD_SCOPE,
  FIELD_WRAP,
  FIELD_REMEMBER,
  FIELD_REGEX,
  FIELD_GREP,
  FIELD_CAT,
  FIELD_LIST,
  FIELD_CHECK,
  FIELD_DEF,
  FIELD_REFS,
  FIELD_CALLERS,
  FIELD_CALLEES,
  FIELD_INCLUDERS,
  FIELD_TAGS,
  FIELD_TAG,  // --tag NAME: the browser at NAME's definition
  FIELD_MAKE_INDEX,
  FIELD_VIEW,
  FIELD_IGNORE_CASE,
  FIELD_WHOLE_WORD,
  FIELD_COUNT,
  FIELD_NAMES_ONLY,
  FIELD_NO_MESSAGES,
  FIELD_COLOR,
  FIELD_RAW,
  FIELD_EXTENDED,
  FIELD_FIXED,
  FIELD_PATTERN,
  FIELD_INVERT,
  FIELD_ONLY_MATCHING,
  FIELD_AFTER,
  FIELD_BEFORE,
  FIELD_CONTEXT,
  FIELD_MOUSE,
  FIELD_ESC_CANCELS,
  FIELD_HINTS,
  FIELD_TODAY,  // several reading options at once (today_options)
  RUN_MOVE_UP,
  RUN_MOVE_DOWN,
  RUN_PAGE_UP,
  RUN_PAGE_DOWN,
  RUN_HOME,
  RUN_END,
  RUN_SCROLL_LEFT,
  RUN_SCROLL_RIGHT,
  RUN_OPEN,
  RUN_BACK,
  RUN_SECTIONS,
  RUN_GROUPS,
  RUN_FILES,
  RUN_NOTES,
  RUN_FIND,
  RUN_NEXT,
  RUN_PREV,
  RUN_HIT_LIST,
  RUN_GO_TO_LINE,
  RUN_FIND_NAME,
  RUN_HELP_WINDOW,
  RUN_HAND_OUT,
  RUN_NEXT_WORD,
  RUN_PREV_WORD,
  RUN_TAG_JUMP,
  RUN_CODE_MENU,
  RUN_JUMP_BACK,
  RUN_QUIT,
  RUN_SUSPEND,  // the terminal's own (SIGTSTP), never a key the program reads
  RUN_QUICK_FIND,
  RUN_CLOSE,
};

// VALUE_REQUIRED: a one-letter flag's value, the next argument or joined
// to it (-A 2, -A2), as grep takes them.
enum OptionValue : uint8_t { VALUE_NONE, VALUE_OPTIONAL, VALUE_REQUIRED };

// The text commands an option of them belongs to (OptionRow::commands).
constexpr uint16_t FOR_GREP = 1, FOR_CAT = 2, FOR_LIST = 4, FOR_CHECK = 8, FOR_DEF = 16,
                   FOR_REFS = 32, FOR_CALLERS = 64, FOR_CALLEES = 128, FOR_INCLUDERS = 256,
                   FOR_TAGS = 512, FOR_MAKE_INDEX = 1024, FOR_TAG = 2048;

struct OptionRow {
  OptionKind kind;
  const char* name;        // "--tabs", "-i"; null for a key alone
  const char* alias;       // another spelling ("--colour"), or null
  OptionValue value;       // whether "=VALUE" may follow the name
  const char* value_name;  // "N", "WHEN"
  uint16_t key;            // its BIOS key code; a letter stands for both cases; 0 none
  const char* key_name;    // as the help shows it ("PgUp", "T")
  uint8_t in_environment;  // its name is also a word of BREVADOK
  OptionField field;
  uint16_t commands;     // OPTION_COMMAND: its own bit; OPTION_FLAG: the commands taking it
  const char* operands;  // OPTION_COMMAND, OPTION_BROWSE: "TEXT [COLL]"
  uint8_t min_operands, max_operands;  // OPTION_COMMAND, OPTION_BROWSE
  const char* help;                    // one line (a key: the help window's text)
  const char* more;        // --help only: what follows the help (a line feed first: on a line
                           // of its own), or null
  uint8_t in_help_window;  // a key: listed in the help window
  // A reading option with a key: what the status row says once the key has
  // switched it on, and off.
  const char* said_on = nullptr;
  const char* said_off = nullptr;
};

extern const OptionRow option_table[];
extern const size_t option_count;

// The name suffixes of the collections the program opens (completion).
extern const char* const collection_suffixes[];
extern const size_t collection_suffix_count;

// A reading option's value limits: the tab width.
constexpr int16_t TAB_WIDTH_DEFAULT = 8;
constexpr int16_t TAB_WIDTH_MAX = 64;

// What --today sets, by the names of their rows, in order.
extern const char* const today_options[];
extern const size_t today_option_count;

// The row of a key (letters in either case), or null; reserved rows never.
const OptionRow* key_row(uint16_t key);
// The row whose name or alias is exactly name, or null.
const OptionRow* named_row(const char* name);
// The row of a text command's bit (FOR_GREP ...).
const OptionRow* command_row(uint16_t command);
