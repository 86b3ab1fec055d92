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
static uint16_t wait_for_key() {
  scr_cursor_shape(CURSOR_NORMAL);
  uint16_t key;
  do key = scr_read_key();
  while (key == KEY_MOUSE);
  scr_cursor_shape(CURSOR_HIDDEN);
  return key;
}

static bool printable(uint16_t key) { return key >= 32 && key <= 254 && key != 127; }

// The field; 'pending' (not 0) is its first key, read before it was drawn.
static int16_t edit_loop(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len,
                         bool first_key, uint16_t pending) {
  int16_t len = int16_t(strlen(text));
  int16_t pos = len;
  const int width = max_len < 0 ? 0 : max_len;
  char entry[SCR_PRINT_MAX];  // the text to give back when Esc cancels
  snprintf(entry, sizeof entry, "%s", text);
  for (;;) {
    char field[SCR_PRINT_MAX];
    snprintf(field, sizeof field, "%-*s", width, text);
    put_text(col, row, attr, field);
    place_cursor(col + pos, row);
    const uint16_t key = pending != 0 ? pending : wait_for_key();
    pending = 0;
    if (key == KEY_RESIZE) {
      // Not a key the user pressed: the first-key rule still holds after it.
      if (dialog_resized != nullptr) row = dialog_resized();
      continue;
    }
    switch (key) {
      case KEY_ENTER: return len;
      case KEY_ESC:
        if (view_options.esc_cancels) {
          memcpy(text, entry, strlen(entry) + 1);
          return EDIT_CANCELLED;
        }
        text[0] = '\0';
        len = pos = 0;
        break;
      case KEY_BACKSPACE:
        if (pos > 0) {
          memmove(text + pos - 1, text + pos, size_t(len - pos + 1));
          --pos;
          --len;
        }
        break;
      case KEY_DEL:
        if (pos < len) {
          memmove(text + pos, text + pos + 1, size_t(len - pos));
          --len;
        }
        break;
      case KEY_HOME: pos = 0; break;
      case KEY_END: pos = len; break;
      case KEY_LEFT:
        if (pos > 0) --pos;
        break;
      case KEY_RIGHT:
        if (pos < len) ++pos;
        break;
      default:
        if (!printable(key)) break;
        // The first key decides: a character typed at once replaces the old text.
        if (first_key) len = pos = 0;
        if (len < max_len) {
          memmove(text + pos + 1, text + pos, size_t(len - pos));
          text[pos] = char(key);
          ++pos;
          ++len;
        }
        text[len] = '\0';
        break;
    }
    first_key = false;
  }
}

int16_t edit_text(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len) {
  return edit_loop(col, row, attr, text, max_len, true, 0);
}

int16_t edit_text_after_message(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len,
                                void (*before_field)()) {
  uint16_t key = wait_for_key();
  if (key == KEY_RESIZE) {
    // The message is gone with the old screen; the field comes back at once.
    if (dialog_resized != nullptr) row = dialog_resized();
    key = 0;
  }
  if (before_field != nullptr) before_field();
  return edit_loop(col, row, attr, text, max_len, false, key);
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
    const uint16_t key = wait_for_key();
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
    const uint16_t key = wait_for_key();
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
