#include "program_listing.h"

#include "calculator.h"
#include "hex_digits.h"

namespace {

void put_hex(char*& at, unsigned value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        *at++ = upper_hex_digits[(value >> static_cast<unsigned>(shift)) & 0xFu];
    }
}

}  // namespace

std::size_t listing_line_count(std::size_t code_length)
{
    return (code_length + listing_bytes_per_line - 1) / listing_bytes_per_line;
}

void describe_listing_line(const unsigned char* code, std::size_t code_length, std::size_t index,
                           listing_line& out)
{
    const std::size_t first = index * listing_bytes_per_line;
    const std::size_t left = code_length - first;
    const std::size_t count = left < listing_bytes_per_line ? left : listing_bytes_per_line;
    char* at = out.text;
    // The calculator runs a program where it loads it, so that is where
    // each byte lies: the address a listing in a tutorial gives beside it.
    put_hex(at, static_cast<unsigned>((program_load_address + first) & 0xFFFFu), 4);
    *at++ = ' ';
    *at++ = ' ';
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        put_hex(at, code[first + i], 2);
        sum += code[first + i];
    }
    *at++ = ' ';
    *at++ = ' ';
    put_hex(at, sum & 0xFFu, 2);
    *at = '\0';
}
