// Reads the object text that the assembler writes and fills the program body
// with the data digits of its records, by fixed positions only.
#ifndef VEZ3K_CONVERT_OBJECT_READER_H
#define VEZ3K_CONVERT_OBJECT_READER_H

#include "byte_stream.h"
#include "program.h"

enum class read_outcome {
    complete,   // the input was read to its end
    too_large,  // the input holds more than the body can take
    failed,     // the input could not be read to its end
};

read_outcome read_object_text(byte_source& input, program_body& body);

#endif
