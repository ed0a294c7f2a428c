#include "hex_digits.h"

#include <cstdint>
#include <cstring>

namespace {

// Eight bytes at a time in a word, the first in its lowest byte. Their low
// seven bits are compared by adding to them: no sum carries into the next
// byte.
constexpr std::uint64_t ones = 0x0101010101010101u;
constexpr std::uint64_t high_bits = ones * 0x80;
constexpr std::uint64_t even_bytes = 0x00FF00FF00FF00FFu;

// Spelled out byte by byte, which the compiler turns into a single load.
constexpr std::uint64_t word_at(const unsigned char* bytes)
{
    return std::uint64_t{bytes[0]} | std::uint64_t{bytes[1]} << 8 | std::uint64_t{bytes[2]} << 16 |
           std::uint64_t{bytes[3]} << 24 | std::uint64_t{bytes[4]} << 32 | std::uint64_t{bytes[5]} << 40 |
           std::uint64_t{bytes[6]} << 48 | std::uint64_t{bytes[7]} << 56;
}

// A word whose high bits mark the bytes that are at least least, of bytes
// below 0x80.
constexpr std::uint64_t at_least(std::uint64_t low_bits, unsigned char least)
{
    return low_bits + ones * (0x80u - least);
}

// Eight digits as the four bytes they spell, in the low byte of each 16-bit
// lane; false when any of them is no hexadecimal digit.
constexpr bool spell_bytes(std::uint64_t word, std::uint64_t& lanes)
{
    const std::uint64_t low_bits = word & ~high_bits;
    const std::uint64_t decimals = ~at_least(low_bits ^ ones * '0', 10);
    const std::uint64_t folded = low_bits | ones * ('a' - 'A');
    const std::uint64_t letters = at_least(folded, 'a') & ~at_least(folded, 'f' + 1) & high_bits;
    // A digit's value is its low four bits, and nine more for a letter; a
    // first digit's sixteen times its value and the second's fit in a byte.
    const std::uint64_t values = (word & ones * 0x0F) + (letters >> 7) * 9;
    lanes = ((values << 4) + (values >> 8)) & even_bytes;
    return ((decimals | letters) & ~word & high_bits) == high_bits;
}

// The sum of lanes that spell_bytes gave, of at most 257 words.
constexpr unsigned sum_of_lanes(std::uint64_t lanes)
{
    return static_cast<unsigned>((lanes * 0x0001000100010001u) >> 48);
}

constexpr std::size_t most_words_in_lanes = 256;

// The high bit of each byte that is a digit a to f.
constexpr std::uint64_t lower_case_digits(std::uint64_t word)
{
    const std::uint64_t low_bits = word & ~high_bits;
    return at_least(low_bits, 'a') & ~at_least(low_bits, 'f' + 1) & ~word & high_bits;
}

constexpr bool spells(const unsigned char* digits)
{
    std::uint64_t lanes = 0;
    return spell_bytes(word_at(digits), lanes);
}

constexpr unsigned sum_spelled(const unsigned char* digits)
{
    std::uint64_t lanes = 0;
    spell_bytes(word_at(digits), lanes);
    return sum_of_lanes(lanes);
}

// The four bytes that a word of eight digits spells, the first in the lowest
// byte: a digit's value is its low four bits, and nine more for a letter,
// whose bit 0x40 is set in either case.
constexpr std::uint32_t spell_word(std::uint64_t word)
{
    const std::uint64_t values = (word & ones * 0x0F) + ((word >> 6) & ones) * 9;
    const std::uint64_t lanes = ((values << 4) + (values >> 8)) & even_bytes;
    const std::uint64_t halves = (lanes | lanes >> 8) & 0x0000FFFF0000FFFFu;
    return static_cast<std::uint32_t>(halves | halves >> 16);
}

constexpr unsigned char digits_sample[] = "09AFaf9F";
static_assert(spell_word(word_at(digits_sample)) == 0x9FAFAF09u, "eight digits spell four bytes, in order");
constexpr unsigned char not_digits_samples[][9] = {"09AFaf9G", "09AFaf9/", "09AFaf9\xC6", "09AFaf9`",
                                                   "09AFaf9:"};
static_assert(spells(digits_sample) && !spells(not_digits_samples[0]) && !spells(not_digits_samples[1]) &&
                  !spells(not_digits_samples[2]) && !spells(not_digits_samples[3]) &&
                  !spells(not_digits_samples[4]),
              "0-9, A-F and a-f are digits; G, /, `, : and bytes above 0x7F are not");
static_assert(sum_spelled(digits_sample) == 0x09 + 0xAF + 0xAF + 0x9F, "two digits a byte");
constexpr unsigned char letters_sample[] = "`afgAF\xE1z";
static_assert(lower_case_digits(word_at(letters_sample)) == 0x0000000000808000u,
              "only a to f are lower-case digits");

}  // namespace

digit_pairs sum_digit_pairs(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    unsigned sum = 0;
    bool all_digits = true;
    while (all_digits && at + 8 <= count) {
        std::uint64_t lanes = 0;
        const std::size_t chunk_end =
            at + 8 * most_words_in_lanes < count ? at + 8 * most_words_in_lanes : count;
        for (; at + 8 <= chunk_end; at += 8) {
            std::uint64_t word_lanes = 0;
            if (!spell_bytes(word_at(bytes + at), word_lanes)) {
                all_digits = false;
                break;
            }
            lanes += word_lanes;
        }
        sum += sum_of_lanes(lanes);
    }
    for (; at + 1 < count && is_hex_digit(bytes[at]) && is_hex_digit(bytes[at + 1]); at += 2) {
        sum += byte_spelled(bytes + at);
    }
    return {at / 2, sum};
}

void spell_digit_pairs(unsigned char* to, const unsigned char* from, std::size_t pairs)
{
    std::size_t at = 0;
    // Eight pairs at a time; both words are read before their bytes are
    // written.
    for (; at + 8 <= pairs; at += 8) {
        const std::uint64_t spelled =
            spell_word(word_at(from + 2 * at)) | std::uint64_t{spell_word(word_at(from + 2 * at + 8))} << 32;
        for (std::size_t i = 0; i < 8; ++i) {
            to[at + i] = static_cast<unsigned char>(spelled >> (8 * i));
        }
    }
    for (; at < pairs; ++at) {
        to[at] = static_cast<unsigned char>(byte_spelled(from + 2 * at));
    }
}

void copy_in_upper_case(unsigned char* to, const unsigned char* from, std::size_t count)
{
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= count; at += sizeof(std::uint64_t)) {
        std::uint64_t bytes;
        std::memcpy(&bytes, from + at, sizeof bytes);
        // 'a' - 'A' is 0x20: the high bit moved two places down. The copy
        // puts the bytes back where memcpy took them from, whatever their
        // order in the word.
        bytes -= lower_case_digits(bytes) >> 2;
        std::memcpy(to + at, &bytes, sizeof bytes);
    }
    for (; at < count; ++at) {
        to[at] = in_upper_case(from[at]);
    }
}
