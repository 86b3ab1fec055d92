// Temporary: lets the binary link until the browser lands. Delete when
// browser/layout.cpp and browser/main_loop.cpp exist.
#include "browser/layout.h"
#include "browser/main_loop.h"
void setup_screen() {}
void restore_screen() {}
void main_loop() {}
