#pragma once
// One-row modal input: a text field and a yes/no question.
#include <cstdint>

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

int16_t edit_text(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len);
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
                                void (*before_field)());
uint8_t ask_yes_no(uint8_t col, uint8_t row, uint8_t attr, const char* question,
                   uint8_t default_yes);
