// The two values every conversion passes around: the calculator program's
// body and its calculator-side name, plus the byte helpers that every 16-bit
// field of the output file is written through.
#ifndef VEZ3K_CONVERT_PROGRAM_H
#define VEZ3K_CONVERT_PROGRAM_H

#include "calculator.h"

#include <cstddef>
#include <cstdint>

// The capacity is what a program keeps: the reader holds a record's two
// checksum digits past it until the line end removes them, and the four
// digits of a compiled program's header before the code until the header is
// left out. The buffer holds a compiled program's digits, the most a body
// is read as.
constexpr std::size_t checksum_digits_held = 2;
constexpr std::size_t compiled_header_digits = 2 * compiled_program_prefix_length;
constexpr std::size_t program_body_space = program_body_capacity + checksum_digits_held;
constexpr std::size_t program_body_buffer_size =
    compiled_digits_capacity + checksum_digits_held + compiled_header_digits;

struct program_body {
    unsigned char bytes[program_body_buffer_size];
    std::uint16_t length;
};

// Eight name bytes on the calculator; the ninth stays zero so the name is
// always terminated.
struct program_name {
    unsigned char bytes[program_name_length + 1];
};

constexpr unsigned char low_byte(std::uint16_t value)
{
    return static_cast<unsigned char>(value & 0xFFu);
}

constexpr unsigned char high_byte(std::uint16_t value)
{
    return static_cast<unsigned char>((value >> 8) & 0xFFu);
}

#endif
