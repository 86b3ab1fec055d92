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
uint8_t ask_yes_no(uint8_t col, uint8_t row, uint8_t attr, const char* question,
                   uint8_t default_yes);
