// Well-formed object text made from machine code, as an assembler writes it:
// records with their counts, addresses and checksums, then the end record.
#ifndef VEZ3K_TESTS_OBJECT_RECORDS_H
#define VEZ3K_TESTS_OBJECT_RECORDS_H

#include "upper_hex.h"

#include <cstddef>
#include <string>
#include <vector>

inline const std::string end_record = ":00000001FF";

// One record with its count, address, type and checksum, and the line end
// given.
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

// Object text for this machine code, cut into records of the given sizes in
// turn, starting where assembled programs are loaded.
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
