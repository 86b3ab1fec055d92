// The one-row text field and the yes/no question.
#include "browser/line_editor.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "browser/screen_clip.h"
#include "browser/view_options.h"
#include "screen/screen.h"

uint8_t (*dialog_resized)() = nullptr;

// The next key; the dialogs give a mouse event no meaning, and it does not
// count as a key (the first-key rule holds after it).
uint16_t read_dialog_key() {
  scr_cursor_shape(CURSOR_NORMAL);
  uint16_t key;
  do key = scr_read_key();
  while (key == KEY_MOUSE);
  scr_cursor_shape(CURSOR_HIDDEN);
  return key;
}

static bool printable(uint16_t key) { return key >= 32 && key <= 254 && key != 127; }

EditField edit_field(char* text, int16_t max_len) {
  const int16_t len = int16_t(strlen(text));
  return EditField{text, max_len < 0 ? int16_t(0) : max_len, len, len, true};
}

void draw_edit_field(const EditField& f, uint8_t col, uint8_t row, uint8_t attr) {
  char shown[SCR_PRINT_MAX];
  snprintf(shown, sizeof shown, "%-*s", int(f.max_len), f.text);
  put_text(col, row, attr, shown);
  place_cursor(col + f.pos, row);
}

// The text replaced by another (a history entry), the cursor after it.
static void replace_text(EditField& f, const char* text) {
  snprintf(f.text, size_t(f.max_len) + 1, "%s", text);
  f.len = f.pos = int16_t(strlen(f.text));
}

bool edit_key(EditField& f, uint16_t key) {
  const bool first = f.first_key;
  f.first_key = false;
  switch (key) {
    case KEY_ESC:
      if (f.len == 0) return false;
      replace_text(f, "");
      return true;
    case KEY_BACKSPACE:
      if (f.pos == 0) return false;
      memmove(f.text + f.pos - 1, f.text + f.pos, size_t(f.len - f.pos + 1));
      --f.pos;
      --f.len;
      return true;
    case KEY_DEL:
      if (f.pos >= f.len) return false;
      memmove(f.text + f.pos, f.text + f.pos + 1, size_t(f.len - f.pos));
      --f.len;
      return true;
    case KEY_HOME: f.pos = 0; return false;
    case KEY_END: f.pos = f.len; return false;
    case KEY_LEFT:
      if (f.pos > 0) --f.pos;
      return false;
    case KEY_RIGHT:
      if (f.pos < f.len) ++f.pos;
      return false;
    default: break;
  }
  if (!printable(key)) return false;
  // The first key decides: a character typed at once replaces the old text.
  const bool dropped = first && f.len > 0;
  if (first) f.len = f.pos = 0;
  const bool room = f.len < f.max_len;
  if (room) {
    memmove(f.text + f.pos + 1, f.text + f.pos, size_t(f.len - f.pos));
    f.text[f.pos] = char(key);
    ++f.pos;
    ++f.len;
  }
  f.text[f.len] = '\0';
  return dropped || room;
}

// Up and Down over a field's history: which entry is shown (the history's
// size: none, the text being typed), and that text, kept while an entry is.
struct HistoryWalk {
  const FieldHistory* history;
  size_t shown;
  std::string typed;
};

// Up: the nearest older text that differs from the one shown (the field
// begins with the last one searched for, itself the newest); Down: the
// nearest newer one, or past them the text that was typed.
static void walk_history(EditField& f, HistoryWalk& walk, uint16_t key) {
  const FieldHistory& h = *walk.history;
  const size_t n = h.size();
  size_t to = walk.shown;
  if (key == KEY_UP) {
    while (to > 0 && (to == walk.shown || h[to] == f.text)) --to;
    if (to == walk.shown || h[to] == f.text) return;
    if (walk.shown == n) walk.typed = f.text;
  } else {
    do ++to;
    while (to < n && h[to] == f.text);
    if (to > n) return;
  }
  walk.shown = to;
  replace_text(f, to == n ? walk.typed.c_str() : h[to].c_str());
  f.first_key = false;
}

// The field; 'pending' (not 0) is its first key, read before it was drawn.
static int16_t edit_loop(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len,
                         bool first_key, uint16_t pending, const FieldHistory* history) {
  EditField f = edit_field(text, max_len);
  f.first_key = first_key;
  HistoryWalk walk{history, history != nullptr ? history->size() : 0, {}};
  char entry[SCR_PRINT_MAX];  // the text to give back when Esc cancels
  snprintf(entry, sizeof entry, "%s", text);
  for (;;) {
    draw_edit_field(f, col, row, attr);
    const uint16_t key = pending != 0 ? pending : read_dialog_key();
    pending = 0;
    if (key == KEY_RESIZE) {
      // Not a key the user pressed: the first-key rule still holds after it.
      if (dialog_resized != nullptr) row = dialog_resized();
      continue;
    }
    if (key == KEY_ENTER) return f.len;
    if (key == KEY_ESC && view_options.esc_cancels) {
      memcpy(text, entry, strlen(entry) + 1);
      return EDIT_CANCELLED;
    }
    if (history != nullptr && (key == KEY_UP || key == KEY_DOWN))
      walk_history(f, walk, key);
    else
      edit_key(f, key);
  }
}

int16_t edit_text(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len,
                  const FieldHistory* history) {
  return edit_loop(col, row, attr, text, max_len, true, 0, history);
}

int16_t edit_text_after_message(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len,
                                void (*before_field)(), const FieldHistory* history) {
  uint16_t key = read_dialog_key();
  if (key == KEY_RESIZE) {
    // The message is gone with the old screen; the field comes back at once.
    if (dialog_resized != nullptr) row = dialog_resized();
    key = 0;
  }
  if (before_field != nullptr) before_field();
  return edit_loop(col, row, attr, text, max_len, false, key, history);
}

static constexpr int ANSWERS = 8;  // " ? (Y/n)"

// The question and its answers, " ? (Y/n)" with the default in capitals.
// Where the row is too narrow for all of it and the cell after it, the
// question gives up its end and the answers stay whole, so that the default
// can still be read.
static int compose_prompt(char (&prompt)[SCR_PRINT_MAX], int col, const char* question,
                          uint8_t default_yes) {
  int shown = int(strlen(question));
  const int room = clip_cols() - col;  // the cursor's cell after the prompt kept
  if (shown + ANSWERS > room && room > ANSWERS) shown = room - ANSWERS;
  snprintf(prompt, sizeof prompt, "%.*s ? (%c/%c)", shown, question, default_yes ? 'Y' : 'y',
           default_yes ? 'n' : 'N');
  return shown;
}

uint8_t ask_yes_no(uint8_t col, uint8_t row, uint8_t attr, const char* question,
                   uint8_t default_yes) {
  bool draw = true;
  for (;;) {
    if (draw) {
      char prompt[SCR_PRINT_MAX];
      const int shown = compose_prompt(prompt, col, question, default_yes);
      put_text(col, row, attr, prompt);
      // The cell just after the closing parenthesis.
      place_cursor(col + shown + ANSWERS, row);
      draw = false;
    }
    const uint16_t key = read_dialog_key();
    if (key == 'Y' || key == 'y') return 1;
    if (key == 'N' || key == 'n') return 0;
    if (key == KEY_ENTER) return default_yes;
    if (key == KEY_ESC && view_options.esc_cancels) return ANSWER_CANCELLED;
    if (key == KEY_RESIZE && dialog_resized != nullptr) {
      row = dialog_resized();
      draw = true;
    }
  }
}

uint8_t ask_choice(uint8_t col, uint8_t row, uint8_t attr, const char* question,
                   const char* const* answers, uint8_t count, uint8_t chosen) {
  std::string letters = " ? (";
  for (uint8_t i = 0; i < count; ++i) {
    if (i > 0) letters += '/';
    const char c = answers[i][0];
    letters += i == chosen ? char(c & ~0x20) : char(c | 0x20);
  }
  letters += ')';
  bool draw = true;
  for (;;) {
    if (draw) {
      // On a narrow row the question gives up its end, the letters stay.
      int shown = int(strlen(question));
      const int room = clip_cols() - col - int(letters.size());
      if (shown > room && room > 0) shown = room;
      const std::string prompt = std::string(question, size_t(shown)) + letters;
      put_text(col, row, attr, prompt.c_str());
      place_cursor(col + int(prompt.size()), row);
      draw = false;
    }
    const uint16_t key = read_dialog_key();
    if (key == KEY_ESC && view_options.esc_cancels) return CHOICE_CANCELLED;
    if (key == KEY_ENTER) return chosen;
    for (uint8_t i = 0; i < count; ++i)
      if (key < 0x100 && (key | 0x20) == (uint8_t(answers[i][0]) | 0x20)) return i;
    if (key == KEY_RESIZE && dialog_resized != nullptr) {
      row = dialog_resized();
      draw = true;
    }
  }
}
