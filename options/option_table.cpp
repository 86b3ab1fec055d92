// The rows of the option table, in the order --help and the help window
// list them.
#include "options/option_table.h"

#include <cstring>

#include "screen/screen.h"

namespace {

// Keys the screen library has no name for, by their BIOS codes.
constexpr uint16_t KEY_TAB = 0x0009;
constexpr uint16_t KEY_SHIFT_TAB = 0x0F00;
constexpr uint16_t KEY_CTRL_S = 0x0013;
constexpr uint16_t KEY_CTRL_Z = 0x001A;
constexpr uint16_t KEY_CTRL_BRACKET = 0x001D;

constexpr OptionRow program(const char* name, OptionField field, const char* help) {
  return {OPTION_PROGRAM, name, nullptr, VALUE_NONE, nullptr, 0,    nullptr, 0,
          field,          0,    nullptr, 0,          0,       help, nullptr, 0};
}

constexpr OptionRow reading(const char* name, OptionValue value, const char* value_name,
                            uint16_t key, const char* key_name, OptionField field, const char* help,
                            const char* said_on = nullptr, const char* said_off = nullptr) {
  return {OPTION_READING, name, nullptr, value, value_name, key, key_name, 1,       field, 0,
          nullptr,        0,    0,       help,  nullptr,    1,   said_on,  said_off};
}

constexpr OptionRow command(const char* name, OptionField field, uint16_t bit, const char* operands,
                            uint8_t min, uint8_t max, const char* help) {
  return {OPTION_COMMAND, name, nullptr,  VALUE_NONE, nullptr, 0,    nullptr, 0,
          field,          bit,  operands, min,        max,     help, nullptr, 0};
}

constexpr OptionRow flag(const char* name, const char* alias, OptionValue value,
                         const char* value_name, OptionField field, uint16_t commands,
                         const char* help) {
  return {OPTION_FLAG, name,     alias,   value, value_name, 0,    nullptr, 0,
          field,       commands, nullptr, 0,     0,          help, nullptr, 0};
}

constexpr OptionRow key(uint16_t code, const char* key_name, OptionField field, const char* help,
                        const char* more = nullptr, uint8_t in_help_window = 1) {
  return {OPTION_KEY, nullptr, nullptr, VALUE_NONE, nullptr, code, key_name, 0,
          field,      0,       nullptr, 0,          0,       help, more,     in_help_window};
}

constexpr OptionRow reserved(uint16_t code, const char* key_name, const char* help) {
  return {OPTION_RESERVED, nullptr, nullptr, VALUE_NONE, nullptr, code, key_name, 0,
          FIELD_NONE,      0,       nullptr, 0,          0,       help, nullptr,  0};
}

}  // namespace

const OptionRow option_table[] = {
    program("-h", FIELD_HELP, "this text"),
    program("--help", FIELD_HELP, "this text"),
    program("--version", FIELD_VERSION, "the version"),
    {OPTION_BROWSE, "--view", nullptr, VALUE_NONE, nullptr, 0, nullptr, 0, FIELD_VIEW, 0, "FILE", 1,
     1, "FILE in the viewer at once, its folder's outline behind it", nullptr, 0},

    reading("--tabs", VALUE_OPTIONAL, "N", 'T', "T", FIELD_TABS,
            "show tabs as blanks to the next multiple of N columns (8)", "Tabs expanded",
            "Tabs shown as they are"),
    reading("--line-numbers", VALUE_NONE, nullptr, 'L', "L", FIELD_LINE_NUMBERS,
            "show line numbers in the viewer", "Line numbers shown", "Line numbers hidden"),
    reading("--whole-files", VALUE_NONE, nullptr, 'W', "W", FIELD_WHOLE_FILES,
            "read files whole: every line, in one piece, NULs shown", "Files read whole",
            "Files read as the DOS program read them"),
    reading("--quick-find", VALUE_NONE, nullptr, 0, nullptr, FIELD_QUICK_FIND,
            "F asks only for the text, as / does (capitals: case counts)"),
    reading("--messages", VALUE_NONE, nullptr, 'M', "M", FIELD_MESSAGES,
            "say when a search finds nothing; scroll a hit into view", "Messages on",
            "Messages off"),
    reading("--wrap", VALUE_NONE, nullptr, 'S', "S", FIELD_WRAP,
            "wrap long lines in the viewer (no sideways scrolling)", "Long lines wrapped",
            "Long lines cut at the edge"),
    reading("--remember", VALUE_NONE, nullptr, 0, nullptr, FIELD_REMEMBER,
            "keep the find history in $XDG_STATE_HOME/brevadok/history"),
    reading("--regex", VALUE_NONE, nullptr, 'R', "R", FIELD_REGEX,
            "the find text is a regular expression (as grep -E)", "Regex on", "Regex off"),
    reading("--mouse", VALUE_NONE, nullptr, 0, nullptr, FIELD_MOUSE,
            "take the mouse: a click selects, a double click opens, the\n"
            "wheel scrolls (the terminal's own selection: with Shift)"),
    reading("--esc-cancels", VALUE_NONE, nullptr, 0, nullptr, FIELD_ESC_CANCELS,
            "Esc leaves the find dialog and its questions; nothing is\n"
            "searched, nothing changed"),
    reading("--hints", VALUE_NONE, nullptr, 0, nullptr, FIELD_HINTS,
            "a key with no meaning says how to get help and how to quit"),
    reading("--today", VALUE_NONE, nullptr, 0, nullptr, FIELD_TODAY,
            "as today's tools: --tabs --line-numbers --whole-files\n"
            "--messages --follow --hints --esc-cancels"),
    reading("--scope", VALUE_OPTIONAL, "WHERE", 'O', "O", FIELD_SCOPE,
            "find asks where: all, section, group, file (--grep: WHERE)", "Scope asked",
            "Scope not asked"),
    reading("--follow", VALUE_NONE, nullptr, 0, nullptr, FIELD_FOLLOW,
            "the outline's bars follow a hit's file; Esc from it to Files"),

    command("--grep", FIELD_GREP, FOR_GREP, "TEXT [COLL]", 1, 2,
            "every line that holds TEXT, as NAME:LINE:text, in index\n"
            "order, as the find command finds it; exit 0 some match,\n"
            "1 none, 2 trouble (also a member that cannot be read in\n"
            "full, named on standard error)"),
    flag("-i", nullptr, VALUE_NONE, nullptr, FIELD_IGNORE_CASE, FOR_GREP,
         "without regard to case (A to Z only)"),
    flag("-w", nullptr, VALUE_NONE, nullptr, FIELD_WHOLE_WORD, FOR_GREP, "whole words only"),
    flag("-c", nullptr, VALUE_NONE, nullptr, FIELD_COUNT, FOR_GREP,
         "NAME:COUNT for each file with matches"),
    flag("-l", nullptr, VALUE_NONE, nullptr, FIELD_NAMES_ONLY, FOR_GREP,
         "the names of the files with matches only"),
    flag("-s", nullptr, VALUE_NONE, nullptr, FIELD_NO_MESSAGES, FOR_GREP | FOR_CAT,
         "no message about a file missing or not read (in full)"),
    flag("-E", nullptr, VALUE_NONE, nullptr, FIELD_EXTENDED, FOR_GREP,
         "TEXT and each PATTERN are regular expressions"),
    flag("-F", nullptr, VALUE_NONE, nullptr, FIELD_FIXED, FOR_GREP,
         "literal texts (the default; the last of -E, -F wins)"),
    flag("-e", nullptr, VALUE_REQUIRED, "PATTERN", FIELD_PATTERN, FOR_GREP,
         "a pattern instead of TEXT, of any length; again for more\n"
         "(a line matches any of them; every operand is then COLL)"),
    flag("-v", nullptr, VALUE_NONE, nullptr, FIELD_INVERT, FOR_GREP, "the lines that do not match"),
    flag("-o", nullptr, VALUE_NONE, nullptr, FIELD_ONLY_MATCHING, FOR_GREP,
         "only the matched parts, each on a line of its own"),
    flag("-A", nullptr, VALUE_REQUIRED, "N", FIELD_AFTER, FOR_GREP,
         "N lines of context after each line (NAME-LINE-text)"),
    flag("-B", nullptr, VALUE_REQUIRED, "N", FIELD_BEFORE, FOR_GREP,
         "N lines of context before each line"),
    flag("-C", nullptr, VALUE_REQUIRED, "N", FIELD_CONTEXT, FOR_GREP,
         "N lines of context around each; -- between groups"),
    flag("--color", "--colour", VALUE_OPTIONAL, "WHEN", FIELD_COLOR, FOR_GREP,
         "colour the output: never (the default), always, or auto\n"
         "(only on a terminal)"),
    command("--cat", FIELD_CAT, FOR_CAT, "NAME [COLL]", 1, 2,
            "the file's text as the viewer holds it; exit 1 if the\n"
            "look-up does not find NAME, 2 if it cannot be read (in\n"
            "full)"),
    flag("--raw", nullptr, VALUE_NONE, nullptr, FIELD_RAW, FOR_CAT, "the stored bytes unchanged"),
    command("--list", FIELD_LIST, FOR_LIST, "[COLL]", 0, 1,
            "the outline: sections, their groups, their file lines"),
    command("--check", FIELD_CHECK, FOR_CHECK, "[COLL]", 0, 1,
            "what the index and the collection disagree on, one\n"
            "finding a line (INDEXFILE:LINE: message); exit 0 none,\n"
            "1 some, 2 the index cannot be read"),
    command("--def", FIELD_DEF, FOR_DEF, "NAME [COLL]", 1, 2,
            "where NAME is defined, as NAME:LINE:text (C, Pascal and\n"
            "BASIC through ctags, of the package universal-ctags;\n"
            "assembly read here); exit 0 some, 1 none, 2 trouble"),
    command("--refs", FIELD_REFS, FOR_REFS, "NAME [COLL]", 1, 2,
            "the lines that use NAME as a whole word, its\n"
            "definitions left out (C's names in their case, the\n"
            "others' in any)"),
    command("--callers", FIELD_CALLERS, FOR_CALLERS, "NAME [COLL]", 1, 2,
            "the calls of NAME as the text shows them (NAME( in C,\n"
            "CALL NAME in assembly, a known routine's name in Pascal\n"
            "and BASIC, GOSUB N): no compiler's analysis"),
    command("--callees", FIELD_CALLEES, FOR_CALLEES, "NAME [COLL]", 1, 2,
            "the calls inside the routines named NAME"),
    command("--includers", FIELD_INCLUDERS, FOR_INCLUDERS, "FILE [COLL]", 1, 2,
            "the lines that include FILE (#include, INCLUDE, {$I},\n"
            "$INCLUDE), its name without folders or case"),
    command("--tags", FIELD_TAGS, FOR_TAGS, "[DIR]", 0, 1,
            "writes DIR/tags, a tags file for vi and Emacs, of a\n"
            "collection in a directory"),
    command("--tag", FIELD_TAG, FOR_TAG, "NAME [COLL]", 1, 2,
            "the browser at NAME's definition (as less -t), or the\n"
            "list of them when there are several"),
    command("--make-index", FIELD_MAKE_INDEX, FOR_MAKE_INDEX, "[TREE]", 0, 1,
            "an index of the tree (a directory, by default the current\n"
            "one, or an archive) as its outline shows it, in code page\n"
            "437 with CR LF; a path longer than a name's 12 characters\n"
            "gets a comment line, counted on standard error"),
    {OPTION_END, "--", nullptr, VALUE_NONE, nullptr, 0, nullptr, 0, FIELD_NONE, 0, nullptr, 0, 0,
     "ends the options: what follows is TEXT, NAME or COLL", nullptr, 0},

    // Rows with the same help next to each other share a line of the help.
    key(KEY_UP, "Up", RUN_MOVE_UP, "move one line", "(in the viewer and the notes: scroll)"),
    key(KEY_DOWN, "Down", RUN_MOVE_DOWN, "move one line"),
    key(KEY_PGUP, "PgUp", RUN_PAGE_UP, "move one page"),
    key(KEY_PGDN, "PgDn", RUN_PAGE_DOWN, "move one page"),
    key(KEY_HOME, "Home", RUN_HOME, "first, last"),
    key(KEY_END, "End", RUN_END, "first, last"),
    key(KEY_LEFT, "Left", RUN_SCROLL_LEFT, "scroll sideways"),
    key(KEY_RIGHT, "Right", RUN_SCROLL_RIGHT, "scroll sideways"),
    key(KEY_ENTER, "Enter", RUN_OPEN, "open", "(Sections, Groups, Files, then the viewer)"),
    key(KEY_ESC, "Esc", RUN_BACK, "back; stop a search"),
    key(KEY_F1, "F1", RUN_SECTIONS, "the three lists"),
    key(KEY_F2, "F2", RUN_GROUPS, "the three lists"),
    key(KEY_F3, "F3", RUN_FILES, "the three lists", "(Sections, Groups, Files)"),
    key(KEY_F4, "F4", RUN_NOTES, "notes"),
    key('F', "F", RUN_FIND, "find", "(the text, then case and whole words)"),
    key('N', "N", RUN_NEXT, "next match"),
    key('P', "P", RUN_PREV, "previous match"),
    key(':', ":", RUN_GO_TO_LINE, "go to a line", "(in the viewer: the file's line number)"),
    key('G', "G", RUN_GO_TO_LINE, "go to a line"),
    key(KEY_CTRL_S, "Ctrl-S", RUN_FIND_NAME, "find a name",
        "(in the lists, as it is typed; again: the next)"),
    key('/', "/", RUN_QUICK_FIND, "find, asking only for the text",
        "\n(capitals: case counts; any place)"),
    key('&', "&", RUN_HIT_LIST, "the hit list",
        "(every line that holds the text; Enter opens one, N and P walk them)"),
    key('?', "?", RUN_HELP_WINDOW, "this help", "(a window of the keys and the options' states)"),
    key('V', "V", RUN_HAND_OUT, "in the viewer: the file to $VISUAL, $EDITOR or vi",
        "\n(a member of an archive to $PAGER or less)"),
    key('Q', "Q", RUN_CLOSE, "close the viewer, the notes, the help",
        "\n(as Esc; in the lists: how to quit)"),
    key(KEY_TAB, "Tab", RUN_NEXT_WORD, "next name, name before"),
    key(KEY_SHIFT_TAB, "Shift-Tab", RUN_PREV_WORD, "next name, name before",
        "\n(in the viewer: a word cursor over the names on screen)"),
    key(KEY_CTRL_BRACKET, "Ctrl-]", RUN_TAG_JUMP, "definitions of a name",
        "(the word cursor's, else one typed)"),
    key('X', "X", RUN_CODE_MENU, "code queries of a name",
        "\n(definitions, uses, callers, callees, the files including a\n"
        "file, definitions whose name holds a text; calls as the text\n"
        "shows them, not a compiler's analysis)"),
    key(KEY_BACKSPACE, "Backspace", RUN_JUMP_BACK, "back from a jump",
        "(as a tag stack: newest first)"),
    key(KEY_ALT_X, "Alt-X", RUN_QUIT, "quit"),
    key(KEY_F10, "F10", RUN_QUIT, "quit", "(also Esc x)"),
    key(KEY_CTRL_Z, "Ctrl-Z", RUN_SUSPEND, "suspend", "(fg in the shell: back)"),
};

const size_t option_count = sizeof option_table / sizeof option_table[0];

// A name that names no row sets nothing: an option still to come.
const char* const today_options[] = {"--tabs",   "--line-numbers", "--whole-files", "--messages",
                                     "--follow", "--hints",        "--esc-cancels"};
const size_t today_option_count = sizeof today_options / sizeof today_options[0];

const char* const collection_suffixes[] = {".ndx", ".zip",    ".lzh", ".lha",
                                           ".7z",  ".tar.gz", ".tgz", ".exe"};
const size_t collection_suffix_count = sizeof collection_suffixes / sizeof collection_suffixes[0];

namespace {

uint16_t folded(uint16_t key) { return key >= 'a' && key <= 'z' ? uint16_t(key - 32) : key; }

}  // namespace

const OptionRow* key_row(uint16_t key) {
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.kind != OPTION_RESERVED && r.key != 0 && r.key == folded(key)) return &r;
  }
  return nullptr;
}

const OptionRow* named_row(const char* name) {
  for (size_t i = 0; i < option_count; ++i) {
    const OptionRow& r = option_table[i];
    if (r.name != nullptr && strcmp(r.name, name) == 0) return &r;
    if (r.alias != nullptr && strcmp(r.alias, name) == 0) return &r;
  }
  return nullptr;
}

const OptionRow* command_row(uint16_t command) {
  for (size_t i = 0; i < option_count; ++i)
    if (option_table[i].kind == OPTION_COMMAND && option_table[i].commands == command)
      return &option_table[i];
  return nullptr;
}
