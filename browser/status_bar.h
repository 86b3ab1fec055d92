#pragma once
// The status bar on the last row.

void draw_status_bar();
