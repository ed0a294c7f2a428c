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

// A compiled program is bound by the RAM alone. The calculator keeps its
// variables from 9D95h up and its symbol table from FE66h down, the stack
// above it; a program takes its two-byte size and its body there, and an
// entry in the table: six bytes, the name's length and the name, fifteen
// for a name of eight. What is left for the code behind BB 6D is 24,766
// bytes, on a calculator that holds nothing else. The code a calculator can
// run stays below C000h all the same.
constexpr std::uint32_t symbol_table_start = 0xFE66;
constexpr std::size_t program_size_field_length = 2;
constexpr std::size_t program_symbol_entry_length(std::size_t name_length)
{
    return 6 + 1 + name_length;
}
// The largest body the RAM keeps of a program with a name of this length.
constexpr std::size_t program_body_ram_most(std::size_t name_length)
{
    return symbol_table_start - program_load_address - program_symbol_entry_length(name_length) -
           program_size_field_length;
}
constexpr std::uint32_t compiled_code_capacity =
    static_cast<std::uint32_t>(program_body_ram_most(program_name_length) - compiled_program_prefix_length);
static_assert(compiled_code_capacity == 24766, "a compiled program holds 24,766 bytes of code");
// While it is read, a compiled program's code is held as its digits behind
// the uncompiled token, as object text spells it.
constexpr std::size_t compiled_digits_capacity =
    asm_program_prefix_length + 2 * std::size_t{compiled_code_capacity};
// The largest body either form writes into a program file.
constexpr std::size_t compiled_body_capacity = compiled_program_prefix_length + compiled_code_capacity;
constexpr std::size_t largest_body_capacity =
    compiled_body_capacity > program_body_capacity ? compiled_body_capacity : program_body_capacity;

#endif
