// The two values every conversion passes around: the calculator program's
// body and its calculator-side name, plus the byte helpers that every 16-bit
// field of the output file is written through.
#ifndef VEZ3K_CONVERT_PROGRAM_H
#define VEZ3K_CONVERT_PROGRAM_H

#include <cstddef>
#include <cstdint>

// The largest body the calculator file can carry, token prefix included.
constexpr std::size_t program_body_capacity = 24000;

// The AsmPrgm token (two bytes) and the newline token that open every body.
constexpr unsigned char asm_program_prefix[] = {0xBB, 0x6C, 0x3F};
constexpr std::uint16_t asm_program_prefix_length = sizeof asm_program_prefix;

// The capacity is what a program keeps: the reader holds a record's two
// checksum digits past it until the line end takes them back.
constexpr std::size_t program_body_room = program_body_capacity + 2;

struct program_body {
    unsigned char bytes[program_body_room];
    std::uint16_t length;
};

// Eight name bytes on the calculator; the ninth stays zero so the name is
// always terminated.
constexpr std::size_t program_name_length = 8;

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
