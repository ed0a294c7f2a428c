// Hexadecimal digits as object text spells bytes with them, and the lines
// that hold them: one at a time, and a block at a time over the long runs of
// a record's data and of its line (sixteen bytes a step where the processor
// has SSE2, eight elsewhere), which the reader and the check meet on every
// byte of the text.
#ifndef VEZ3K_CONVERT_HEX_DIGITS_H
#define VEZ3K_CONVERT_HEX_DIGITS_H

#include <cstddef>

// What each byte is, looked up once.
struct byte_kinds {
    unsigned char kind[256];
};

constexpr unsigned char hex_digit_bit = 0x10;
constexpr unsigned char text_bit = 0x40;  // printable ASCII
constexpr unsigned char digit_value_bits = 0x0F;

constexpr byte_kinds classify_bytes()
{
    byte_kinds kinds{};
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        kinds.kind[byte] = text_bit;
    }
    for (int digit = 0; digit < 10; ++digit) {
        kinds.kind['0' + digit] |= static_cast<unsigned char>(hex_digit_bit | digit);
    }
    for (int digit = 0; digit < 6; ++digit) {
        kinds.kind['A' + digit] |= static_cast<unsigned char>(hex_digit_bit | (10 + digit));
        kinds.kind['a' + digit] |= static_cast<unsigned char>(hex_digit_bit | (10 + digit));
    }
    return kinds;
}

inline constexpr byte_kinds byte_kind_table = classify_bytes();

inline bool is_text(unsigned char byte)
{
    return (byte_kind_table.kind[byte] & text_bit) != 0;
}

inline bool is_hex_digit(unsigned char byte)
{
    return (byte_kind_table.kind[byte] & hex_digit_bit) != 0;
}

inline unsigned digit_value(unsigned char byte)
{
    return byte_kind_table.kind[byte] & digit_value_bits;
}

// The byte that two digits spell.
inline unsigned byte_spelled(const unsigned char* digits)
{
    return (digit_value(digits[0]) << 4) | digit_value(digits[1]);
}

// The digit of each value from 0 to 15, in upper case, as a byte is spelled
// for the calculator and in a message.
inline constexpr char upper_hex_digits[] = "0123456789ABCDEF";

// A digit a to f in upper case, the only case the calculator reads; every
// other byte as it is.
constexpr unsigned char in_upper_case(unsigned char byte)
{
    return byte >= 'a' && byte <= 'f' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

struct digit_pairs {
    std::size_t count;  // pairs of hexadecimal digits from the start
    unsigned sum;       // of the bytes they spell
    // The first eight bytes they spell, the first in the lowest byte, where
    // there are eight pairs or more.
    unsigned long long first_bytes;
};

constexpr std::size_t digit_pairs_first_bytes = 8;

// The pairs of digits at the start of these bytes, up to the first pair that
// is not two digits, the sum of what they spell, and what the first spell.
digit_pairs sum_digit_pairs(const unsigned char* bytes, std::size_t count);

// Writes the bytes that these pairs of hexadecimal digits spell, one for each
// pair, in either case; to may be the digits' own place, or before it. Every
// byte must be a digit: a byte that is none spells something all the same.
void spell_digit_pairs(unsigned char* to, const unsigned char* from, std::size_t pairs);

// How many of these bytes come before the first carriage return or line
// feed (the reader's ends_line): all of them when none is there.
std::size_t line_length(const unsigned char* bytes, std::size_t count);

// Copies the bytes of the line that starts these, as line_length measures
// it, in_upper_case where upper_case is true, as far as room goes; returns
// the line's length where room holds it all, and room + 1 with room bytes
// copied where it does not. The room past the line may be written over.
// to and from do not overlap.
std::size_t copy_line(unsigned char* to, std::size_t room, const unsigned char* from, std::size_t count,
                      bool upper_case);

#endif
