#pragma once
// The one entry into the PC's services: INT n with a register block.
// Implemented: INT 10h AH=00h/01h/02h/03h/FEh, INT 16h AH=00h/01h,
// INT 21h AX=2B01h, AH=30h, AX=EE01h, INT 2Fh AX=160Ah/1680h, INT 15h AX=1000h,
// INT 28h, INT 33h AX=0000h/0003h/00E0h (pc/mouse.h) and INT 7Ah BX=000Ah.
// Registers a service does not return keep their values; other calls change
// nothing.
#include <cstdint>

#include "pc/registers.h"

namespace pc {

void int86(uint8_t n, Regs& r);

// Brackets the polls of a keyboard read that waits for a key: between them a
// host may sleep in a time-slice release until input comes (Host::key_wait).
void key_wait_begin();
void key_wait_end();

}  // namespace pc
