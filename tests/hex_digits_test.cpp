// The digit steps that take many digits at once (sixteen with SSE2, eight
// elsewhere, as a build with VEZ3K_WITHOUT_SSE2 tests) against the same
// steps one byte at a time, wherever a run of digits ends.
#include "convert/hex_digits.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

int value_of(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return digit >= 'A' && digit <= 'F' ? digit - 'A' + 10 : -1;
}

// A run of digits of every kind, in either case, length long.
std::string digits_of(std::size_t length)
{
    static const char digits[] = "0123456789abcdefABCDEF";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[(i * 7 + i / 5) % (sizeof digits - 1)];
    }
    return text;
}

// The bytes that end a run: the neighbours of each kind of digit, and a
// byte above 7Fh that is a digit but for its high bit.
const std::string run_ends[] = {
    "\r", "\n", ":", "/", "G", "g", "@", "`", "\xB9", "\xC1", std::string(1, '\0')};

TEST(hex_digits, sum_digit_pairs_stops_at_the_first_pair_that_is_not_two_digits)
{
    for (std::size_t length = 0; length <= 70; ++length) {
        for (const std::string& end : run_ends) {
            const std::string text = digits_of(length) + end + digits_of(20);
            std::size_t pairs = 0;
            unsigned sum = 0;
            while (2 * pairs + 1 < text.size() && value_of(text[2 * pairs]) >= 0 &&
                   value_of(text[2 * pairs + 1]) >= 0) {
                sum += static_cast<unsigned>(value_of(text[2 * pairs]) * 16 + value_of(text[2 * pairs + 1]));
                ++pairs;
            }
            const digit_pairs found =
                sum_digit_pairs(reinterpret_cast<const unsigned char*>(text.data()), text.size());
            EXPECT_EQ(found.count, pairs) << length << " digits, then " << static_cast<int>(end[0]);
            EXPECT_EQ(found.sum, sum) << length << " digits, then " << static_cast<int>(end[0]);
        }
    }
}

TEST(hex_digits, digits_are_copied_in_upper_case_and_spelled_as_bytes)
{
    for (std::size_t length = 0; length <= 70; ++length) {
        const std::string digits = digits_of(length);
        std::string upper(length, '\0');
        std::string given(length, '\0');
        copy_digits(reinterpret_cast<unsigned char*>(&upper[0]),
                    reinterpret_cast<const unsigned char*>(digits.data()), length, true);
        copy_digits(reinterpret_cast<unsigned char*>(&given[0]),
                    reinterpret_cast<const unsigned char*>(digits.data()), length, false);
        std::string expected = digits;
        for (char& digit : expected) {
            digit = digit >= 'a' && digit <= 'f' ? static_cast<char>(digit - 'a' + 'A') : digit;
        }
        EXPECT_EQ(upper, expected) << length;
        EXPECT_EQ(given, digits) << length;

        // Spelled where the digits stand, as the compiled program is.
        std::string spelled = digits;
        spell_digit_pairs(reinterpret_cast<unsigned char*>(&spelled[0]),
                          reinterpret_cast<const unsigned char*>(spelled.data()), length / 2);
        for (std::size_t i = 0; i < length / 2; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(spelled[i]),
                      value_of(digits[2 * i]) * 16 + value_of(digits[2 * i + 1]))
                << length << " digits, byte " << i;
        }
    }
}

}  // namespace
