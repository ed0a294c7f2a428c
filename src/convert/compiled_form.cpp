#include "compiled_form.h"

#include "hex_digits.h"

#include <cstring>

namespace {

constexpr int header_digit_count = 4;

}  // namespace

unsigned leave_out_compiled_header(program_body& body)
{
    const unsigned char* digits = body.bytes + asm_program_prefix_length;
    if (body.length < asm_program_prefix_length + header_digit_count) {
        return 0;
    }
    for (int i = 0; i < header_digit_count; ++i) {
        if (!is_hex_digit(digits[i])) {
            return 0;
        }
    }
    const unsigned second = byte_spelled(digits + 2);
    if (!is_compiled_header(byte_spelled(digits), second)) {
        return 0;
    }
    std::memmove(body.bytes + asm_program_prefix_length, digits + header_digit_count,
                 body.length - asm_program_prefix_length - header_digit_count);
    body.length = static_cast<std::uint16_t>(body.length - header_digit_count);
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
