#include "hex_digits.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(VEZ3K_WITHOUT_SSE2)
#include <emmintrin.h>
#endif

namespace {

// Object text is nearly all digits: they are taken eight at a time in a
// 64-bit word, the first in its lowest byte, on every processor alike. The
// low seven bits of each byte are compared by adding to them: no sum
// carries into the next byte.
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

// The sum of the four lanes of up to 257 words that spell_bytes gave.
constexpr unsigned sum_of_lanes(std::uint64_t lanes)
{
    return static_cast<unsigned>((lanes * 0x0001000100010001u) >> 48);
}

constexpr unsigned char digits_sample[] = "09AFaf9F";
constexpr unsigned char not_digits_samples[][9] = {
    "09AFaf9G", "09AF:f9F", {'0', 0xB9, 'A', 'F', 'a', 'f', '9', 'F', 0}};

constexpr bool spells(const unsigned char* digits, unsigned sum)
{
    std::uint64_t lanes = 0;
    const bool all = spell_bytes(word_at(digits), lanes);
    return all && sum_of_lanes(lanes) == sum;
}
static_assert(spells(digits_sample, 0x09 + 0xAF + 0xAF + 0x9F), "eight digits spell four bytes, in order");
static_assert(!spells(not_digits_samples[0], 0) && !spells(not_digits_samples[1], 0) &&
                  !spells(not_digits_samples[2], 0),
              "a byte that is no digit spells nothing");

}  // namespace

#if !defined(__SSE2__) || defined(VEZ3K_WITHOUT_SSE2)

// A record holds at most 255 bytes; lanes are added up every 64 words, far
// before a lane could carry into the next.
constexpr std::size_t words_between_sums = 64;

digit_pairs sum_digit_pairs(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    unsigned sum = 0;
    bool all_digits = true;
    while (all_digits && at + 8 <= count) {
        std::uint64_t lanes = 0;
        for (std::size_t words = 0; words < words_between_sums && at + 8 <= count; ++words, at += 8) {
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

#else

// Sixteen digits at a time where the processor has SSE2 (every x86-64 one);
// the browser's WebAssembly and other processors take them eight at a time,
// above, which a build with VEZ3K_WITHOUT_SSE2 tests natively too.
namespace {

// The bytes at most span above least. Moved down by least and over by 0x80,
// those are the lowest signed values, which one comparison finds.
__m128i in_range(__m128i bytes, unsigned char least, unsigned char span)
{
    const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - least)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + span + 1)));
}

// The values of sixteen digits, and a mask with a bit for each byte that is
// a hexadecimal digit, the first byte's lowest. A letter a to f is one in
// either case once bit 0x20 is set; its value is its low four bits and nine.
__m128i digit_values(__m128i bytes, unsigned& digit_mask)
{
    const __m128i is_decimal = in_range(bytes, '0', 9);
    const __m128i is_letter = in_range(_mm_or_si128(bytes, _mm_set1_epi8('a' - 'A')), 'a', 5);
    digit_mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(is_decimal, is_letter)));
    return _mm_add_epi8(_mm_and_si128(bytes, _mm_set1_epi8(0x0F)),
                        _mm_and_si128(is_letter, _mm_set1_epi8(9)));
}

constexpr unsigned all_digits_mask = 0xFFFF;

// The sum of the bytes in a vector.
unsigned total_of(__m128i bytes)
{
    const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
    return static_cast<unsigned>(_mm_cvtsi128_si32(sums)) +
           static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// Digit values are added up where they stand, each byte of the vector a
// running sum of the digits in its place: at most this many blocks of
// sixteen before a sum could pass 255.
constexpr std::size_t most_blocks_in_place = 16;

// The sum of the bytes that the digits added up in place spell: the first
// digit of each pair, in the even places, counts sixteen times.
unsigned sum_spelled(__m128i digit_sums)
{
    return 15 * total_of(_mm_and_si128(digit_sums, _mm_set1_epi16(0x00FF))) + total_of(digit_sums);
}

}  // namespace

digit_pairs sum_digit_pairs(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    unsigned sum = 0;
    while (at + 16 <= count) {
        __m128i digit_sums = _mm_setzero_si128();
        const std::size_t chunk_end =
            at + 16 * most_blocks_in_place < count ? at + 16 * most_blocks_in_place : count;
        for (; at + 16 <= chunk_end; at += 16) {
            unsigned digit_mask = 0;
            const __m128i values =
                digit_values(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)), digit_mask);
            if (digit_mask != all_digits_mask) {
                // The pairs before the first byte that is no digit.
                const auto pairs = static_cast<unsigned>(__builtin_ctz(~digit_mask)) / 2;
                const __m128i kept =
                    _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(2 * pairs)),
                                   _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
                digit_sums = _mm_add_epi8(digit_sums, _mm_and_si128(values, kept));
                return {at / 2 + pairs, sum + sum_spelled(digit_sums)};
            }
            digit_sums = _mm_add_epi8(digit_sums, values);
        }
        sum += sum_spelled(digit_sums);
    }
    for (; at + 1 < count && is_hex_digit(bytes[at]) && is_hex_digit(bytes[at + 1]); at += 2) {
        sum += byte_spelled(bytes + at);
    }
    return {at / 2, sum};
}

#endif

void spell_head(const unsigned char* digits, unsigned char* bytes)
{
    // A digit's value is its low four bits, and nine more for a letter,
    // whose bit 0x40 is set in either case.
    const std::uint64_t word = word_at(digits);
    const std::uint64_t values = (word & ones * 0x0F) + ((word >> 6) & ones) * 9;
    const std::uint64_t lanes = ((values << 4) + (values >> 8)) & even_bytes;
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(lanes >> (16 * i));
    }
}

void spell_digit_pairs(unsigned char* to, const unsigned char* from, std::size_t pairs)
{
    std::size_t at = 0;
    // Four pairs a step; their digits are read before the bytes are written.
    for (; at + 4 <= pairs; at += 4) {
        spell_head(from + 2 * at, to + at);
    }
    for (; at < pairs; ++at) {
        to[at] = static_cast<unsigned char>(byte_spelled(from + 2 * at));
    }
}

void copy_digits(unsigned char* to, const unsigned char* from, std::size_t count, bool upper_case)
{
    if (!upper_case) {
        std::memcpy(to, from, count);
        return;
    }
    // Of the digits, only the letters have bit 0x40 set; bit 0x20 makes one
    // lower case.
    std::size_t at = 0;
#if defined(__SSE2__) && !defined(VEZ3K_WITHOUT_SSE2)
    const __m128i letter_bits = _mm_set1_epi8(0x40);
    for (; at + 16 <= count; at += 16) {
        const __m128i digits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i case_bits = _mm_srli_epi16(_mm_and_si128(digits, letter_bits), 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_andnot_si128(case_bits, digits));
    }
#endif
    constexpr std::uint64_t letter_word = ones * 0x40;
    for (; at + 8 <= count; at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, from + at, sizeof word);
        word &= ~((word & letter_word) >> 1);
        std::memcpy(to + at, &word, sizeof word);
    }
    for (; at < count; ++at) {
        to[at] = static_cast<unsigned char>(from[at] & ~((from[at] & 0x40u) >> 1));
    }
}
