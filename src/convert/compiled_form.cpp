/*
 * Works in place on a body of digits: it finds and drops a compiled header spelled at the front,
 * tests that what follows the prefix is digit pairs, and packs those pairs into machine code. The
 * header has to come off before the packing, which replaces the digits it is looked for in.
 */
#include "compiled_form.h"

#include "hex_digits.h"

#include <cstring>

bool starts_with_compiled_header(const unsigned char* bytes, std::size_t length)
{
    const unsigned char* digits = bytes + asm_program_prefix_length;
    if (length < asm_program_prefix_length + compiled_header_digits) {
        return false;
    }
    for (std::size_t i = 0; i < compiled_header_digits; ++i) {
        if (!is_hex_digit(digits[i])) {
            return false;
        }
    }
    return is_compiled_header(byte_spelled(digits), byte_spelled(digits + 2));
}

unsigned leave_out_compiled_header(program_body& body)
{
    if (!starts_with_compiled_header(body.bytes, body.length)) {
        return 0;
    }
    const unsigned char* digits = body.bytes + asm_program_prefix_length;
    // Read before the move overwrites these digits. It is 6Ch or 6Dh, so a returned 0 can only
    // mean that no header was found.
    const unsigned second = byte_spelled(digits + 2);
    // Source and target may overlap, hence memmove: BB6DC9 behind the prefix becomes C9, and the
    // length falls from 9 to 5.
    std::memmove(body.bytes + asm_program_prefix_length, digits + compiled_header_digits,
                 body.length - asm_program_prefix_length - compiled_header_digits);
    body.length = static_cast<std::uint16_t>(body.length - compiled_header_digits);
    return second;
}

void decode_to_compiled(program_body& body)
{
    // A body of digit pairs holds the token prefix at least: the count of
    // digits is a size, taken as one before the prefix comes off.
    const std::size_t bytes = (std::size_t{body.length} - asm_program_prefix_length) / 2;
    // Each byte lands before the digits it is read from.
    spell_digit_pairs(body.bytes + compiled_program_prefix_length, body.bytes + asm_program_prefix_length,
                      bytes);
    std::memcpy(body.bytes, compiled_program_prefix, compiled_program_prefix_length);
    // Three prefix bytes and six digits, a length of 9, become 2 + 3 = 5.
    body.length = static_cast<std::uint16_t>(compiled_program_prefix_length + bytes);
}

bool holds_digit_pairs(const program_body& body)
{
    if (body.length < asm_program_prefix_length) {
        return false;
    }
    const std::size_t digits = body.length - asm_program_prefix_length;
    return digits % 2 == 0 &&
           sum_digit_pairs(body.bytes + asm_program_prefix_length, digits).count == digits / 2;
}
