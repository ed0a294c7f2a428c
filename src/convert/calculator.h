// What the TI-83 Plus makes of a program: where it loads and runs one, the
// tokens its bodies start with, how much a program file holds, and which
// names its menus list. Every other file takes these facts from here.
#ifndef VEZ3K_CONVERT_CALCULATOR_H
#define VEZ3K_CONVERT_CALCULATOR_H

#include <cstddef>
#include <cstdint>

// The calculator loads an assembly program at 9D95h and runs it there.
constexpr std::uint32_t program_load_address = 0x9D95;
// It runs no code at or above C000h, so only the first 8,811 bytes of a
// program can be code; data may lie beyond them.
constexpr std::uint32_t code_end_address = 0xC000;
constexpr std::size_t runnable_code_most = code_end_address - program_load_address;
static_assert(runnable_code_most == 8811, "a program loaded at 9D95h reaches C000h after 8,811 bytes");

// The AsmPrgm token (two bytes) and the newline token that open every
// uncompiled program's body.
constexpr unsigned char asm_program_prefix[] = {0xBB, 0x6C, 0x3F};
constexpr std::uint16_t asm_program_prefix_length = sizeof asm_program_prefix;

// The token that opens a compiled program, BB 6D: assemblers put it before
// the code as its header, two bytes before the load address.
constexpr unsigned char compiled_program_prefix[] = {0xBB, 0x6D};
constexpr unsigned compiled_program_prefix_length = sizeof compiled_program_prefix;
constexpr std::uint32_t compiled_header_address = program_load_address - compiled_program_prefix_length;

// A compiled program's header: BB 6D, or BB 6C as the uncompiled token's.
constexpr bool is_compiled_header(unsigned first, unsigned second)
{
    return first == compiled_program_prefix[0] &&
           (second == compiled_program_prefix[1] || second == asm_program_prefix[1]);
}

// The TI-84 Plus CE, which runs eZ80 code of its own, not these Z80
// programs: its programs open with the token EF 7B, and it loads them at
// D1A881h. The converter tells such a program by either.
constexpr unsigned char ti84_plus_ce_prefix[] = {0xEF, 0x7B};
constexpr std::uint32_t ti84_plus_ce_load_address = 0xD1A881;

// The largest body a program file carries, token prefix included.
constexpr std::size_t program_body_capacity = 24000;
// The most bytes of code an uncompiled program holds: two digits each
// behind the prefix.
constexpr std::uint32_t program_code_capacity = (program_body_capacity - asm_program_prefix_length) / 2;
static_assert(program_code_capacity == 11998, "an uncompiled program holds 11,998 bytes of code");

// A name has at most eight characters; the menus list only those whose
// first is a letter A-Z or theta, and whose others are letters, theta or
// digits 0-9. Theta is 5Bh in the calculator's character set, '[' in ASCII.
constexpr std::size_t program_name_length = 8;
constexpr unsigned char calculator_theta = 0x5B;

constexpr bool is_name_letter(unsigned char character)
{
    return (character >= 'A' && character <= 'Z') || character == calculator_theta;
}

constexpr bool is_name_digit(unsigned char character)
{
    return character >= '0' && character <= '9';
}

#endif
