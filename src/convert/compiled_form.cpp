#include "compiled_form.h"

#include "hex_digits.h"

#include <cstring>

namespace {

constexpr int header_digit_count = 4;

}  // namespace

unsigned leave_out_compiled_header(program_body& body)
{
    const unsigned char* digits = body.bytes + asm_program_prefix_length;
    if (body.length < asm_program_prefix_length + header_digit_count || digits[0] != 'B' ||
        digits[1] != 'B' || digits[2] != '6' || (digits[3] != 'D' && digits[3] != 'C')) {
        return 0;
    }
    const unsigned second = digits[3] == 'D' ? 0x6D : 0x6C;
    std::memmove(body.bytes + asm_program_prefix_length, digits + header_digit_count,
                 body.length - asm_program_prefix_length - header_digit_count);
    body.length = static_cast<std::uint16_t>(body.length - header_digit_count);
    return second;
}

bool decode_to_compiled(program_body& body)
{
    if (body.length < asm_program_prefix_length) {
        return false;
    }
    const std::size_t digits = body.length - asm_program_prefix_length;
    const unsigned char* from = body.bytes + asm_program_prefix_length;
    if (digits % 2 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < digits; ++i) {
        if (!is_hex_digit(from[i])) {
            return false;
        }
    }
    // Each byte lands before the digits it is read from.
    unsigned char* to = body.bytes + compiled_program_prefix_length;
    for (std::size_t i = 0; i < digits / 2; ++i) {
        to[i] = static_cast<unsigned char>(byte_spelled(from + 2 * i));
    }
    std::memcpy(body.bytes, compiled_program_prefix, compiled_program_prefix_length);
    body.length = static_cast<std::uint16_t>(compiled_program_prefix_length + digits / 2);
    return true;
}
