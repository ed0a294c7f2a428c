// Machine code spelled as the assembler's records spell it: two upper-case
// hexadecimal digits a byte, and well-formed records around them.
#ifndef VEZ3K_TESTS_UPPER_HEX_H
#define VEZ3K_TESTS_UPPER_HEX_H

#include <cstddef>
#include <string>
#include <vector>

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

inline const std::string end_record = ":00000001FF";

// One record as an assembler writes it, with its count, address, type and
// checksum, and the line end given.
inline std::string record(unsigned address, unsigned type, const std::string& data,
                          const std::string& line_end)
{
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    for (const char c : data) {
        sum += static_cast<unsigned char>(c);
    }
    return ":" + hex_byte(static_cast<unsigned>(data.size())) + hex_byte(address >> 8) +
           hex_byte(address & 0xFF) + hex_byte(type) + upper_hex(data) +
           hex_byte((0x100 - (sum & 0xFF)) & 0xFF) + line_end;
}

// Well-formed object text for this machine code, cut into records of the
// given sizes in turn, starting where assembled programs are loaded.
inline std::string object_text(const std::string& code, const std::vector<std::size_t>& record_sizes,
                               const std::string& line_end)
{
    std::string text;
    unsigned address = 0x9D95;
    std::size_t at = 0;
    for (std::size_t i = 0; at < code.size(); ++i) {
        const std::string data = code.substr(at, record_sizes[i % record_sizes.size()]);
        text += record(address & 0xFFFF, 0, data, line_end);
        address += static_cast<unsigned>(data.size());
        at += data.size();
    }
    return text + end_record + line_end;
}

#endif
