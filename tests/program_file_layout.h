// Where each field of a program file lies, as the file format fixes it. The
// tests and the fuzzer keep these numbers here on purpose, apart from the
// writer's own constants in src/: a wrong number in the writer then fails a
// check instead of being trusted on both sides.
#ifndef VEZ3K_TESTS_PROGRAM_FILE_LAYOUT_H
#define VEZ3K_TESTS_PROGRAM_FILE_LAYOUT_H

#include <cstddef>

// The signature and the comment, before the first length.
constexpr std::size_t head_size = 53;
constexpr std::size_t data_section_length_offset = 53;
// The data section, which the checksum sums up to the end of the body, opens
// with the variable header's own length.
constexpr std::size_t data_section_offset = 55;
constexpr std::size_t variable_data_length_offset = 57;
constexpr std::size_t type_offset = 59;
constexpr std::size_t name_offset = 60;
constexpr std::size_t name_size = 8;
constexpr std::size_t version_offset = 68;
constexpr std::size_t flag_offset = 69;
// The variable data's length once more, as the data's own first word.
constexpr std::size_t repeated_data_length_offset = 70;
constexpr std::size_t program_length_offset = 72;
constexpr std::size_t body_offset = 74;
// Every byte of the file that is not the body: 74 before it, the checksum after.
constexpr std::size_t bytes_around_body = 76;
// The most a body holds, the token prefix included: the largest file is
// bytes_around_body longer.
constexpr std::size_t body_capacity = 24000;

// What the tool writes into the fixed fields: the variable header's length,
// the type of a protected program, the version, and the flag of a variable
// kept in RAM.
constexpr unsigned variable_header_length = 13;
constexpr unsigned char protected_program_type = 0x06;
constexpr unsigned char version_written = 0x01;
constexpr unsigned char flag_written = 0x00;
// What --unprotected and --archive write in their place: the type of a
// program the editor opens, and the flag byte's archived bit.
constexpr unsigned char unprotected_program_type = 0x05;
constexpr unsigned char archived_flag = 0x80;
constexpr std::size_t comment_offset = 11;
constexpr std::size_t comment_size = 42;

#endif
