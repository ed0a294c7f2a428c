// The characters a PC console screen shows for codes that have no printable
// ASCII form: the control codes and the upper half of code page 437.
#ifndef VEZ3K_CLI_SCREEN_GLYPHS_H
#define VEZ3K_CLI_SCREEN_GLYPHS_H

#include <cstddef>

// The Unicode code point of the character shown for a code.
char32_t screen_glyph(unsigned char code);

// Writes the glyph of a code as UTF-8 into out (room for 4 bytes); returns
// how many bytes it wrote.
std::size_t screen_glyph_utf8(unsigned char code, char* out);

#endif
