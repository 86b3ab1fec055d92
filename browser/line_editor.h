#pragma once
// One-row modal input: a text field and a yes/no question.
#include <cstdint>

int16_t edit_text(uint8_t col, uint8_t row, uint8_t attr, char* text, int16_t max_len);
uint8_t ask_yes_no(uint8_t col, uint8_t row, uint8_t attr, const char* question,
                   uint8_t default_yes);
