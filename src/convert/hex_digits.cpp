#include "hex_digits.h"

#include "object_reader.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// line_length's steps one byte at a time, from at on.
std::size_t line_length_from(const unsigned char* bytes, std::size_t count, std::size_t at)
{
    while (at < count && !ends_line(bytes[at])) {
        ++at;
    }
    return at;
}

// copy_line's steps one byte at a time, from at on.
std::size_t copy_line_from(unsigned char* to, std::size_t room, const unsigned char* from, std::size_t count,
                           std::size_t at, bool upper_case)
{
    for (; at < count && !ends_line(from[at]); ++at) {
        if (at == room) {
            return room + 1;
        }
        to[at] = upper_case ? in_upper_case(from[at]) : from[at];
    }
    return at;
}

}  // namespace

#if defined(__SSE2__)

// Sixteen bytes at a time, where the processor has SSE2 (every x86-64 one):
// the same steps as on words of eight, in a vector of sixteen.
namespace {

__m128i bytes_at(const unsigned char* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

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

// The eight bytes that sixteen digits' values spell, each in the low byte of
// a 16-bit lane.
__m128i spelled_lanes(__m128i values)
{
    return _mm_and_si128(_mm_add_epi16(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8)),
                         _mm_set1_epi16(0x00FF));
}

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

// The eight bytes that sixteen digits' values spell, the first in the lowest.
unsigned long long spelled_word(__m128i values)
{
    const __m128i spelled = spelled_lanes(values);
    std::uint64_t word = 0;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&word), _mm_packus_epi16(spelled, spelled));
    return word;
}

}  // namespace

digit_pairs sum_digit_pairs(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    unsigned sum = 0;
    unsigned long long first_bytes = 0;
    while (at + 16 <= count) {
        __m128i digit_sums = _mm_setzero_si128();
        const std::size_t chunk_end =
            at + 16 * most_blocks_in_place < count ? at + 16 * most_blocks_in_place : count;
        for (; at + 16 <= chunk_end; at += 16) {
            unsigned digit_mask = 0;
            const __m128i values = digit_values(bytes_at(bytes + at), digit_mask);
            if (digit_mask != all_digits_mask) {
                // The pairs before the first byte that is no digit.
                const auto pairs = static_cast<unsigned>(__builtin_ctz(~digit_mask)) / 2;
                const __m128i kept =
                    _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(2 * pairs)),
                                   _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
                digit_sums = _mm_add_epi8(digit_sums, _mm_and_si128(values, kept));
                return {at / 2 + pairs, sum + sum_spelled(digit_sums), first_bytes};
            }
            if (at == 0) {
                first_bytes = spelled_word(values);
            }
            digit_sums = _mm_add_epi8(digit_sums, values);
        }
        sum += sum_spelled(digit_sums);
    }
    for (; at + 1 < count && is_hex_digit(bytes[at]) && is_hex_digit(bytes[at + 1]); at += 2) {
        sum += byte_spelled(bytes + at);
    }
    return {at / 2, sum, first_bytes};
}

void spell_digit_pairs(unsigned char* to, const unsigned char* from, std::size_t pairs)
{
    std::size_t at = 0;
    // Eight pairs at a time; their sixteen digits are read before the eight
    // bytes are written.
    for (; at + 8 <= pairs; at += 8) {
        unsigned digit_mask = 0;
        const __m128i lanes = spelled_lanes(digit_values(bytes_at(from + 2 * at), digit_mask));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + at), _mm_packus_epi16(lanes, lanes));
    }
    for (; at < pairs; ++at) {
        to[at] = static_cast<unsigned char>(byte_spelled(from + 2 * at));
    }
}

namespace {

// The high bit of each byte of sixteen that is a carriage return or a line
// feed, the first byte's lowest.
unsigned line_ends_in(__m128i bytes)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')))));
}

// Sixteen bytes, each in_upper_case.
__m128i in_upper_case(__m128i bytes)
{
    return _mm_sub_epi8(bytes, _mm_and_si128(in_range(bytes, 'a', 5), _mm_set1_epi8('a' - 'A')));
}

// A line's bytes copied sixteen at a time, while the room and the bytes hold
// sixteen more: the last sixteen copied also hold the line's end.
template <bool upper_case>
std::size_t copy_line_in_steps(unsigned char* to, std::size_t room, const unsigned char* from,
                               std::size_t count)
{
    std::size_t at = 0;
    for (; at + 16 <= count && at + 16 <= room; at += 16) {
        const __m128i bytes = bytes_at(from + at);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), upper_case ? in_upper_case(bytes) : bytes);
        const unsigned line_ends = line_ends_in(bytes);
        if (line_ends != 0) {
            return at + static_cast<unsigned>(__builtin_ctz(line_ends));
        }
    }
    return copy_line_from(to, room, from, count, at, upper_case);
}

}  // namespace

std::size_t line_length(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    for (; at + 16 <= count; at += 16) {
        const unsigned line_ends = line_ends_in(bytes_at(bytes + at));
        if (line_ends != 0) {
            return at + static_cast<unsigned>(__builtin_ctz(line_ends));
        }
    }
    return line_length_from(bytes, count, at);
}

std::size_t copy_line(unsigned char* to, std::size_t room, const unsigned char* from, std::size_t count,
                      bool upper_case)
{
    return upper_case ? copy_line_in_steps<true>(to, room, from, count)
                      : copy_line_in_steps<false>(to, room, from, count);
}

#else

namespace {

constexpr std::size_t most_words_in_lanes = 256;

// The high bit of each byte that is a digit a to f.
constexpr std::uint64_t lower_case_digits(std::uint64_t word)
{
    const std::uint64_t low_bits = word & ~high_bits;
    return at_least(low_bits, 'a') & ~at_least(low_bits, 'f' + 1) & ~word & high_bits;
}

// The lowest high bit marks the first zero byte of a word; those above it
// may be wrong, borrowed from it.
constexpr std::uint64_t first_zero_byte(std::uint64_t word)
{
    return (word - ones) & ~word & high_bits;
}

// The lowest high bit marks the word's first carriage return or line feed.
constexpr std::uint64_t first_line_end(std::uint64_t word)
{
    return first_zero_byte(word ^ ones * '\r') | first_zero_byte(word ^ ones * '\n');
}

// Which byte of a word the lowest high bit of a mark stands in.
constexpr std::size_t marked_byte(std::uint64_t mark)
{
    return static_cast<std::size_t>(__builtin_ctzll(mark)) / 8;
}

constexpr unsigned char letters_sample[] = "`afgAF\xE1z";
static_assert(lower_case_digits(word_at(letters_sample)) == 0x0000000000808000u,
              "only a to f are lower-case digits");
constexpr unsigned char line_sample[] =
    "\x01\x00"
    "A\n\rB\n\r";
static_assert(marked_byte(first_line_end(word_at(line_sample))) == 3, "the first line end, past a 01 and 00");
static_assert(first_line_end(word_at(letters_sample)) == 0, "no line end");

// The word's bytes, the first in its lowest byte, where word_at took them.
void put_word(unsigned char* to, std::uint64_t word)
{
    for (std::size_t i = 0; i < sizeof word; ++i) {
        to[i] = static_cast<unsigned char>(word >> (8 * i));
    }
}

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
    const unsigned long long first_bytes =
        at >= 16 ? spell_word(word_at(bytes)) | std::uint64_t{spell_word(word_at(bytes + 8))} << 32 : 0;
    return {at / 2, sum, first_bytes};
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

std::size_t line_length(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        const std::uint64_t line_ends = first_line_end(word_at(bytes + at));
        if (line_ends != 0) {
            return at + marked_byte(line_ends);
        }
    }
    return line_length_from(bytes, count, at);
}

std::size_t copy_line(unsigned char* to, std::size_t room, const unsigned char* from, std::size_t count,
                      bool upper_case)
{
    std::size_t at = 0;
    // Eight bytes a step, while the room and the bytes hold eight more: the
    // last eight copied also hold the line's end.
    for (; at + 8 <= count && at + 8 <= room; at += 8) {
        std::uint64_t word = word_at(from + at);
        const std::uint64_t line_ends = first_line_end(word);
        // 'a' - 'A' is 0x20: the high bit moved two places down.
        put_word(to + at, upper_case ? word - (lower_case_digits(word) >> 2) : word);
        if (line_ends != 0) {
            return at + marked_byte(line_ends);
        }
    }
    return copy_line_from(to, room, from, count, at, upper_case);
}

#endif
