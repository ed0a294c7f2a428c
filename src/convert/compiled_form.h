// The two forms of a program's machine code besides its digits: the header
// that assemblers put before a compiled program, and the compiled program
// itself, whose body is the machine code, not its digits.
#ifndef VEZ3K_CONVERT_COMPILED_FORM_H
#define VEZ3K_CONVERT_COMPILED_FORM_H

#include "program.h"

#include <cstdint>

// Where a program assembled with the header before its code starts: two
// bytes before the calculator runs it, at 9D95h.
constexpr std::uint32_t compiled_header_address = 0x9D93;

// The token that opens a compiled program: BB 6D.
constexpr unsigned char compiled_program_prefix[] = {0xBB, 0x6D};
constexpr unsigned compiled_program_prefix_length = sizeof compiled_program_prefix;

// When the body's digits start with a compiled program's header (BB6D, or
// BB6C as the uncompiled token's), leaves the header out, so that the code
// lands at 9D95h as it was assembled, and returns its second byte; 0 when
// they do not.
unsigned leave_out_compiled_header(program_body& body);

constexpr bool is_compiled_header(unsigned first, unsigned second)
{
    return first == compiled_program_prefix[0] &&
           (second == compiled_program_prefix[1] || second == asm_program_prefix[1]);
}

// Whether the body's characters after the token prefix are pairs of
// hexadecimal digits.
bool holds_digit_pairs(const program_body& body);

// Turns a body of the token prefix and pairs of digits (holds_digit_pairs)
// into the compiled program: the compiled token and the bytes they spell.
void decode_to_compiled(program_body& body);

#endif
