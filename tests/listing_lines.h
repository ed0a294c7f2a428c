// A listing as --listing prints it, read back line by line by the tests'
// own rules: the AsmPrgm line, then "ADDR  DIGITS  SUM" for each 8 bytes,
// the addresses from 9D95h on, each sum the line's bytes modulo 256.
#ifndef VEZ3K_TESTS_LISTING_LINES_H
#define VEZ3K_TESTS_LISTING_LINES_H

#include <algorithm>
#include <string>
#include <vector>

struct read_listing {
    std::string machine_code;         // the bytes the lines spell, in order
    std::vector<std::string> faults;  // one for each line that breaks a rule
};

// The listing as the tests read it, whatever line ends the platform prints.
inline std::string without_carriage_returns(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

inline unsigned listing_hex_value(const std::string& digits, bool& sound)
{
    unsigned value = 0;
    for (const char c : digits) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            sound = false;
        }
        value = value * 16 + digit;
    }
    return value;
}

inline read_listing read_listing_lines(const std::string& text)
{
    constexpr unsigned load_address = 0x9D95;
    read_listing read;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            read.faults.push_back("the last line has no line end");
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty() || lines[0] != "AsmPrgm") {
        read.faults.push_back("the first line is not AsmPrgm");
        return read;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string at = "line " + std::to_string(i + 1) + " '" + line + "': ";
        const std::size_t digits_end = line.size() >= 4 ? line.size() - 4 : 0;
        if (line.size() < 4 + 2 + 2 + 2 + 2 || line.compare(4, 2, "  ") != 0 ||
            line.compare(digits_end, 2, "  ") != 0) {
            read.faults.push_back(at + "not ADDR  DIGITS  SUM");
            continue;
        }
        bool sound = true;
        const unsigned address = listing_hex_value(line.substr(0, 4), sound);
        const std::string digits = line.substr(6, digits_end - 6);
        const unsigned sum = listing_hex_value(line.substr(digits_end + 2), sound);
        if (!sound || digits.size() % 2 != 0 || digits.size() > 16) {
            read.faults.push_back(at + "not upper-case digits in pairs, at most 16");
            continue;
        }
        if (i + 1 < lines.size() && digits.size() != 16) {
            read.faults.push_back(at + "a line before the last with fewer than 8 bytes");
        }
        const auto expected_address = static_cast<unsigned>(load_address + read.machine_code.size());
        if (address != expected_address) {
            read.faults.push_back(at + "address " + std::to_string(address) + ", not " +
                                  std::to_string(expected_address));
        }
        unsigned added = 0;
        for (std::size_t d = 0; d < digits.size(); d += 2) {
            const unsigned byte = listing_hex_value(digits.substr(d, 2), sound);
            added += byte;
            read.machine_code += static_cast<char>(byte);
        }
        if (sum != added % 256) {
            read.faults.push_back(at + "sum " + std::to_string(sum) + ", not " + std::to_string(added % 256));
        }
    }
    return read;
}

#endif
