#pragma once
// The words of the 8086 to 80386 and 8087 to 80387 assemblers that are never
// the name of anything a program defines: mnemonics, registers, directives
// of MASM and TASM (both modes) and the operators of their expressions.
#include <cstddef>

// Whether the n bytes at word (any case) are such a word.
bool asm_reserved_word(const char* word, size_t n);
