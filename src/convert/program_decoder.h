// The machine code of a program file, as an assembler writes it: an
// uncompiled program's digits decoded, its newlines skipped; a compiled
// program's code after its BB 6D (or a CE program's after EF 7B).
#ifndef VEZ3K_CONVERT_PROGRAM_DECODER_H
#define VEZ3K_CONVERT_PROGRAM_DECODER_H

#include "program_file_reader.h"
#include "run_status.h"

#include <cstddef>

// Why a file's code is not decoded; none when it is.
enum class decode_refusal : unsigned char {
    none,
    no_calculator_file,  // not a TI-83 Plus file at all
    damaged,             // a finding leaves the code in doubt
    no_program,          // no variable, or none that is a program
    several_variables,
    ti_basic,     // tokens, not machine code
    undecodable,  // digits that are not pairs of hexadecimal digits
};

struct decode_plan {
    decode_refusal why;
    std::size_t variable;  // the program decoded
};

decode_plan plan_decoding(const program_file_reading& reading);

// 0 when the code is decoded, 7 for a damaged file, 8 for one that holds no
// code to decode.
run_status decode_status(const decode_plan& plan);

// The most machine code a variable holds: its data's length is 16 bits, and
// the code lies within it.
constexpr std::size_t decoded_code_most = 65535;

// Writes the variable's machine code into code, which has room for
// variable.code_bytes (at most decoded_code_most); returns how many bytes it
// wrote.
std::size_t decode_machine_code(const unsigned char* file_bytes, const file_variable& variable,
                                unsigned char* code);

#endif
