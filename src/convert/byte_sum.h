// The sum of bytes, in the 16 bits that the program file's checksum keeps.
#ifndef VEZ3K_CONVERT_BYTE_SUM_H
#define VEZ3K_CONVERT_BYTE_SUM_H

#include <cstddef>
#include <cstdint>

// sum, and the bytes added to it, as a 16-bit sum wraps.
std::uint16_t add_up(std::uint16_t sum, const unsigned char* bytes, std::size_t count);

// The same while copying the bytes, in one pass over them; to and from do
// not overlap.
std::uint16_t copy_adding_up(unsigned char* to, const unsigned char* from, std::size_t count,
                             std::uint16_t sum);

#endif
