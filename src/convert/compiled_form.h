// The two forms of a program's machine code besides its digits: the header
// that assemblers put before a compiled program, and the compiled program
// itself, whose body is the machine code, not its digits.
#ifndef VEZ3K_CONVERT_COMPILED_FORM_H
#define VEZ3K_CONVERT_COMPILED_FORM_H

#include "program.h"

#include <cstdint>

// When the body's digits start with a compiled program's header (BB6D, or
// BB6C as the uncompiled token's), leaves the header out, so that the code
// lands at 9D95h as it was assembled, and returns its second byte; 0 when
// they do not.
unsigned leave_out_compiled_header(program_body& body);

// Whether a body's digits, after its token prefix, start with a compiled
// program's header, in either case; bytes and length are the body's.
bool starts_with_compiled_header(const unsigned char* bytes, std::size_t length);

// Whether the body's characters after the token prefix are pairs of
// hexadecimal digits.
bool holds_digit_pairs(const program_body& body);

// Turns a body of the token prefix and pairs of digits (holds_digit_pairs)
// into the compiled program: the compiled token and the bytes they spell.
void decode_to_compiled(program_body& body);

#endif
