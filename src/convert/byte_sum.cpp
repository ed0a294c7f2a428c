#include "byte_sum.h"

#if defined(__SSE2__) && !defined(VEZ3K_WITHOUT_SSE2)
#include <emmintrin.h>
#endif

namespace {

// The bytes from at on, added up one at a time, and copied where to is given.
std::uint16_t add_up_one_at_a_time(unsigned char* to, const unsigned char* from, std::size_t count,
                                   std::size_t at, unsigned sum)
{
    for (; at < count; ++at) {
        if (to != nullptr) {
            to[at] = from[at];
        }
        sum += from[at];
    }
    return static_cast<std::uint16_t>(sum);
}

#if defined(__SSE2__) && !defined(VEZ3K_WITHOUT_SSE2)

// Thirty-two bytes a step, where the processor has SSE2 (every x86-64 one):
// each sixteen added up across by one instruction, into two 64-bit halves
// that no body can fill.
std::uint16_t add_up_in_vectors(unsigned char* to, const unsigned char* from, std::size_t count, unsigned sum)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    std::size_t at = 0;
    for (; at + 32 <= count; at += 32) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 16));
        if (to != nullptr) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at + 16), second);
        }
        sums = _mm_add_epi64(sums, _mm_add_epi64(_mm_sad_epu8(first, zero), _mm_sad_epu8(second, zero)));
    }
    sum += static_cast<unsigned>(_mm_cvtsi128_si32(sums)) +
           static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    return add_up_one_at_a_time(to, from, count, at, sum);
}

#else

std::uint16_t add_up_in_vectors(unsigned char* to, const unsigned char* from, std::size_t count, unsigned sum)
{
    return add_up_one_at_a_time(to, from, count, 0, sum);
}

#endif

}  // namespace

std::uint16_t add_up(std::uint16_t sum, const unsigned char* bytes, std::size_t count)
{
    return add_up_in_vectors(nullptr, bytes, count, sum);
}

std::uint16_t copy_adding_up(unsigned char* to, const unsigned char* from, std::size_t count,
                             std::uint16_t sum)
{
    return add_up_in_vectors(to, from, count, sum);
}
