#pragma once
// One-row modal input: a text field and a yes/no question.
#include <cstdint>
#include <string>
#include <vector>

// Called when the screen's size changes while edit_text or ask_yes_no waits
// for a key (KEY_RESIZE): lays the screen out again and returns the row the
// field or question goes on at, which is then drawn there again. Null: the
// field stays on its row.
extern uint8_t (*dialog_resized)();

// With --esc-cancels, Esc ends either dialog at once: edit_text gives
// EDIT_CANCELLED with the text as it was on entry, ask_yes_no gives
// ANSWER_CANCELLED. Without it Esc empties the field and the question
// ignores it, as ever.
constexpr int16_t EDIT_CANCELLED = -1;
constexpr uint8_t ANSWER_CANCELLED = 2;

// Texts given before, oldest first, that Up and Down in a field bring back.
using FieldHistory = std::vector<std::string>;

// Edits text (at most max_len characters, in a buffer of max_len + 1) in a
// field of max_len cells until Enter; the text's length. With a history, Up
// brings back the text given before the one shown, Down the one after, and
// Down past the last the text that was being typed.
int16_t edit_text(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len,
                  const FieldHistory* history = nullptr);
// A question with several answers, each chosen by the first letter of its
// word (either case) or Enter for the default: the index of the answer
// (CHOICE_CANCELLED after Esc with --esc-cancels).
constexpr uint8_t CHOICE_CANCELLED = 0xFF;
// Shown as "QUESTION ? (A/s/g/f)", the default's letter in capitals.
uint8_t ask_choice(uint8_t col, uint8_t row, uint8_t attr, const char* question,
                   const char* const* answers, uint8_t count, uint8_t chosen);
// The field again after a message on its row (a pattern that does not
// compile): the message stays until a key, before_field (if any) then
// draws what goes with the field, and that key is the field's first, with
// the first-key rule spent: a character is put into the old text, not in
// its place.
int16_t edit_text_after_message(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len,
                                void (*before_field)(), const FieldHistory* history = nullptr);
uint8_t ask_yes_no(uint8_t col, uint8_t row, uint8_t attr, const char* question,
                   uint8_t default_yes);

// A field being edited, for a dialog that acts on each key itself (the
// name find): the text, the cursor's place in it, and whether no key has
// come yet (a character typed first replaces the old text).
struct EditField {
  char* text;
  int16_t max_len;
  int16_t len;
  int16_t pos;
  bool first_key;
};
EditField edit_field(char* text, int16_t max_len);
// The field's text, padded to its width, at (col, row); the cursor in it.
void draw_edit_field(const EditField& field, uint8_t col, uint8_t row, uint8_t attr);
// Applies an editing key (a character, Backspace, Del, Home, End, Left,
// Right, Esc emptying the field); true if the text changed.
bool edit_key(EditField& field, uint16_t key);
// The next key a dialog takes, the cursor shown while it waits; mouse events
// are passed over.
uint16_t read_dialog_key();
