/*
 * Tells a program for the TI-84 Plus CE from one the older calculators can run, and words the
 * message about it. The search looks first at the code's opening bytes, held either as machine
 * code or as spelled digits, and falls back on what the caller knows of the load address. The sign
 * it returns then picks how the message begins.
 */
#include "ce_program_check.h"

#include "calculator.h"
#include "hex_digits.h"

#include <cstdio>

namespace {

bool starts_with_ce_token(const program_body& body, bool compiled)
{
    if (compiled) {
        return body.length >= compiled_program_prefix_length + 2 &&
               body.bytes[compiled_program_prefix_length] == ti84_plus_ce_prefix[0] &&
               body.bytes[compiled_program_prefix_length + 1] == ti84_plus_ce_prefix[1];
    }
    const unsigned char* digits = body.bytes + asm_program_prefix_length;
    if (body.length < asm_program_prefix_length + 4) {
        return false;
    }
    // All four characters must be digits before they are read as bytes; EF7B spells the token's
    // two.
    for (int i = 0; i < 4; ++i) {
        if (!is_hex_digit(digits[i])) {
            return false;
        }
    }
    return byte_spelled(digits) == ti84_plus_ce_prefix[0] &&
           byte_spelled(digits + 2) == ti84_plus_ce_prefix[1];
}

}  // namespace

ce_program_sign find_ce_program(const program_body& body, bool compiled, bool loads_where_the_ce_runs)
{
    // The token wins where both signs hold, so the address is named only for a program without it.
    if (starts_with_ce_token(body, compiled)) {
        return ce_program_sign::ce_token;
    }
    return loads_where_the_ce_runs ? ce_program_sign::ce_load_address : ce_program_sign::none;
}

void describe_ce_program(ce_program_sign sign, char* text, std::size_t capacity)
{
    const char* found =
        sign == ce_program_sign::ce_token
            ? "the program starts with EF 7B, the token that opens a TI-84 Plus CE program"
            : "the first data record loads at D1A881h, where the TI-84 Plus CE runs its programs";
    std::snprintf(text, capacity,
                  "%s: the TI-83 Plus and the TI-84 Plus cannot run it; CE programs are eZ80 code, which the "
                  "CE's own tools write as program files (the CE C/C++ toolchain and its convbin, or an eZ80 "
                  "assembler); for these calculators, assemble Z80 code with .org 9D95h",
                  found);
}
