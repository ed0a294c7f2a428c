/*
 * Measures how many bytes of machine code and data a body holds and, past the runnable limit,
 * writes a note about it. Both functions end in the same comparison, so a body and a bare byte
 * count get the same answer.
 */
#include "code_size_check.h"

#include "calculator.h"

#include <cstdio>

bool describe_code_size(const program_body& body, bool compiled, char* text, std::size_t capacity)
{
    // Two digits spell a byte; a lone last digit still takes a byte's place.
    // A compiled program's token is two bytes.
    const std::size_t digits =
        body.length > asm_program_prefix_length ? body.length - asm_program_prefix_length : 0;
    // 17,623 digits make (17,623 + 1) / 2 = 8,812 bytes, one more than can run; 17,622 make 8,811,
    // which still fit.
    const std::size_t bytes = compiled ? (body.length > compiled_program_prefix_length
                                              ? body.length - compiled_program_prefix_length
                                              : 0)
                                       : (digits + 1) / 2;
    return describe_code_bytes(bytes, text, capacity);
}

bool describe_code_bytes(std::size_t bytes, char* text, std::size_t capacity)
{
    // A program of exactly 8,811 bytes ends at BFFFh and gets no note; text is then left
    // untouched.
    if (bytes <= runnable_code_most) {
        return false;
    }
    std::snprintf(
        text, capacity,
        "the program holds %llu bytes of machine code and data: the calculator runs no code at or "
        "above %04Xh, which a program loaded at %04Xh reaches after %llu bytes; code must stay below "
        "it, data may lie there",
        static_cast<unsigned long long>(bytes), code_end_address, program_load_address,
        static_cast<unsigned long long>(runnable_code_most));
    return true;
}
