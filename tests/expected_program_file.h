// The program file that the tool must write for a name and a body, built
// here from the file format and not by the tool's writer, so that the tests
// compare whole files with it.
#ifndef VEZ3K_TESTS_EXPECTED_PROGRAM_FILE_H
#define VEZ3K_TESTS_EXPECTED_PROGRAM_FILE_H

#include "program_file_layout.h"

#include <cstddef>
#include <string>

// The signature, the end-of-file mark and the comment that every program
// file opens with ("programm" as the format has it).
inline const std::string program_file_head =
    std::string("**TI83F*\x1A\x0A\x00", 11) + "Comment: assembly programm................";

// A 16-bit field, low byte first; a larger value keeps its low 16 bits.
inline void put_word(std::string& bytes, std::size_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

// The name field for a name: its first 8 characters, zero bytes after them.
inline std::string name_field_for(const std::string& name)
{
    return (name + std::string(name_size, '\0')).substr(0, name_size);
}

// The name field of a written file; empty when the file is too short.
inline std::string name_field(const std::string& program_file)
{
    return program_file.size() >= name_offset + name_size ? program_file.substr(name_offset, name_size)
                                                          : std::string();
}

// A program variable's data: the body's length, then the body.
inline std::string variable_data(const std::string& body)
{
    std::string data;
    put_word(data, body.size());
    return data + body;
}

// The head, the data section's length, the data section (the variable
// header, then the variable's data once more with its own length), and the
// 16-bit sum of the data section's bytes.
inline std::string expected_program_file(const std::string& name, const std::string& body)
{
    const std::string data = variable_data(body);
    std::string data_section;
    put_word(data_section, variable_header_length);
    put_word(data_section, data.size());
    data_section += static_cast<char>(protected_program_type);
    data_section += name_field_for(name);
    data_section += static_cast<char>(version_written);
    data_section += static_cast<char>(flag_written);
    put_word(data_section, data.size());
    data_section += data;

    std::string file = program_file_head;
    put_word(file, data_section.size());
    file += data_section;
    unsigned sum = 0;
    for (const char c : data_section) {
        sum += static_cast<unsigned char>(c);
    }
    put_word(file, sum);
    return file;
}

#endif
