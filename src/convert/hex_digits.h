// Hexadecimal digits as object text spells bytes with them: one at a time,
// and the long runs of a record's digits eight at a time, the same way on
// every processor.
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
};

// The pairs of digits at the start of these bytes, up to the first pair that
// is not two digits, and the sum of what they spell.
digit_pairs sum_digit_pairs(const unsigned char* bytes, std::size_t count);

// The four bytes that eight hexadecimal digits spell, in either case, such
// as a record's byte count, address and type. Every byte must be a digit.
void spell_head(const unsigned char* digits, unsigned char* bytes);

// Copies hexadecimal digits, a to f in upper case where upper_case is true.
// to and from do not overlap.
void copy_digits(unsigned char* to, const unsigned char* from, std::size_t count, bool upper_case);

// Writes the bytes that these pairs of hexadecimal digits spell, one for each
// pair, in either case; to may be the digits' own place, or before it. Every
// byte must be a digit: a byte that is none spells something all the same.
void spell_digit_pairs(unsigned char* to, const unsigned char* from, std::size_t pairs);

#endif
