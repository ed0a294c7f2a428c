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

// The reader's steps: what it drops, keeps and takes back. The reader takes
// these steps, the object text check follows them to know which bytes reach
// the program, and the warnings name them.
//
// Each record starts with ":", a byte count, a load address and a type: the
// first record's are dropped.
constexpr int record_prefix_length = 9;
// After a carriage return: its line feed and the next record's prefix.
constexpr int bytes_after_carriage_return = 1 + record_prefix_length;
// The record's checksum digits, copied before the carriage return showed that
// they were not data: the carriage return takes them back.
constexpr int checksum_digit_count = 2;

enum class reader_step : unsigned char {
    drop,      // the byte is dropped
    keep,      // the byte is stored in the body
    end_line,  // a carriage return: it takes checksum_digit_count back, and
               // bytes_after_carriage_return are dropped after it
};

// Where the reader is in its steps.
struct reader_position {
    int dropping = record_prefix_length;  // bytes still to drop
};

// What the reader does with the next byte of the text.
inline reader_step take_reader_step(reader_position& position, unsigned char byte)
{
    if (position.dropping > 0) {
        --position.dropping;
        return reader_step::drop;
    }
    if (byte == '\r') {
        position.dropping = bytes_after_carriage_return;
        return reader_step::end_line;
    }
    return reader_step::keep;
}

enum class read_outcome {
    complete,   // the input was read to its end
    too_large,  // the input holds more than the body can take, or is longer
                // than object_text_limit
    failed,     // the input could not be read to its end
};

read_outcome read_object_text(byte_source& input, program_body& body);

#endif
