// Machine code spelled as the assembler's records spell it: two upper-case
// hexadecimal digits a byte.
#ifndef VEZ3K_TESTS_UPPER_HEX_H
#define VEZ3K_TESTS_UPPER_HEX_H

#include <string>

inline std::string hex_byte(unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

inline std::string upper_hex(const std::string& machine_code)
{
    std::string text;
    for (const char c : machine_code) {
        text += hex_byte(static_cast<unsigned char>(c));
    }
    return text;
}

#endif
