// The listing of a program for typing it in on the calculator: the AsmPrgm
// line, then the machine code eight bytes a line, each line with the address
// its first byte loads at and the sum of its bytes, so that a line typed
// wrong can be found. It is made from the machine code bytes alone, whatever
// they were read from: object text, a binary or a program file.
#ifndef VEZ3K_CONVERT_PROGRAM_LISTING_H
#define VEZ3K_CONVERT_PROGRAM_LISTING_H

#include <cstddef>

// The first line, as the program editor shows the token that opens an
// uncompiled program.
inline constexpr char listing_first_line[] = "AsmPrgm";

constexpr std::size_t listing_bytes_per_line = 8;
// "ADDR  DIGITS  SUM": four digits, two blanks, up to sixteen digits, two
// blanks, two digits.
constexpr std::size_t listing_line_most = 4 + 2 + 2 * listing_bytes_per_line + 2 + 2;

struct listing_line {
    char text[listing_line_most + 1];  // without its line break
};

// The lines after the first for this many bytes of machine code.
std::size_t listing_line_count(std::size_t code_length);

// The line of the listing, after the first, that shows bytes index * 8 and
// on of the code: "9D95  EF4045EF584521A5  B3".
void describe_listing_line(const unsigned char* code, std::size_t code_length, std::size_t index,
                           listing_line& out);

#endif
