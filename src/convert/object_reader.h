// Reads the object text that the assembler writes and fills the program body
// with the data digits of its records, by fixed positions only.
#ifndef VEZ3K_CONVERT_OBJECT_READER_H
#define VEZ3K_CONVERT_OBJECT_READER_H

#include "byte_stream.h"
#include "program.h"

#include <cstdint>

// A real object text of a full program is a few hundred KB even with one-byte
// records: an input longer than this is no object text, and may have no end
// (carriage returns alone never fill the body).
constexpr std::uint32_t object_text_limit = 16u * 1024 * 1024;

// The bytes the reader drops, as the object text check follows its steps.
// Each record starts with ":", a byte count, a load address and a type.
constexpr int record_prefix_length = 9;
// After a carriage return: its line feed and the next record's prefix.
constexpr int bytes_after_carriage_return = 1 + record_prefix_length;

enum class read_outcome {
    complete,   // the input was read to its end
    too_large,  // the input holds more than the body can take, or is longer
                // than object_text_limit
    failed,     // the input could not be read to its end
};

read_outcome read_object_text(byte_source& input, program_body& body);

#endif
