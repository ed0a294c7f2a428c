// Bytes shown in a one-line message: printable ASCII as it is, everything
// else as a C escape, so that a warning never moves the cursor or rings.
#ifndef VEZ3K_CONVERT_ESCAPED_TEXT_H
#define VEZ3K_CONVERT_ESCAPED_TEXT_H

#include <cstddef>

// The most one byte takes when escaped (\xHH), without the terminator.
constexpr std::size_t escaped_byte_length = 4;

// Writes the escaped bytes and a terminating zero into out, which has space
// for count * escaped_byte_length + 1 characters; returns the length written.
// A quote (') and a backslash are escaped too, for the text between quotes.
std::size_t escape_bytes(const unsigned char* bytes, std::size_t count, char* out);

#endif
