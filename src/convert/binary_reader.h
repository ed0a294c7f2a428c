// Reads raw machine code, as assemblers other than TASM write it, into the
// program body: each byte spelled as the two upper-case hexadecimal digits
// that the object text of the same code would hold, so that both give the
// same program.
#ifndef VEZ3K_CONVERT_BINARY_READER_H
#define VEZ3K_CONVERT_BINARY_READER_H

#include "byte_stream.h"
#include "program.h"
#include "read_outcome.h"

#include <cstdint>

struct binary_input_facts {
    // Text whose first byte is ':', as object text is: most likely an object
    // file given with --binary by mistake.
    bool looks_like_object_text;
};

// too_large when the code does not fit the body, or the input goes on past
// object_text_limit, which machine code shares with object text; excess
// (where given) then tells how far, as for read_object_text. code_capacity:
// the most bytes of code the body keeps, as their digits; at most
// compiled_code_capacity.
read_outcome read_binary(byte_source& input, program_body& body, binary_input_facts& facts,
                         input_excess* excess = nullptr, std::uint32_t code_capacity = program_code_capacity);

#endif
