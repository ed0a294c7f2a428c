// Reads the object text that the assembler writes and fills the program body
// with the data digits of its records, by fixed positions only.
#ifndef VEZ3K_CONVERT_OBJECT_READER_H
#define VEZ3K_CONVERT_OBJECT_READER_H

#include "byte_stream.h"
#include "program.h"

// Each record starts with ":", a byte count, a load address and a type.
constexpr int record_prefix_length = 9;
// After a carriage return: its line feed and the next record's prefix.
constexpr int bytes_after_carriage_return = 1 + record_prefix_length;
// The record checksum digits, copied before the carriage return shows that
// they were not data.
constexpr int checksum_digit_count = 2;

enum class read_outcome {
    complete,   // the input was read to its end
    too_large,  // the input holds more than the body can take
    failed,     // the input could not be read to its end
};

read_outcome read_object_text(byte_source& input, program_body& body);

#endif
