#pragma once
// Drawing the windows of the window table.
#include <cstdint>

void draw_window(int16_t index);
void draw_windows();
