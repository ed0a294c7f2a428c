// How far past what a program holds an input goes, for the message that
// says why it was too large: read on past the body's end only to count.
#ifndef VEZ3K_CONVERT_INPUT_EXCESS_H
#define VEZ3K_CONVERT_INPUT_EXCESS_H

#include "binary_reader.h"
#include "byte_stream.h"

#include <cstdint>

struct input_excess {
    bool too_long;              // longer than object_text_limit
    std::uint64_t most_digits;  // otherwise the most digits held at any one time
};

// The object text reader stopped at a byte it was to keep, which did not fit
// in the full body, after bytes_read bytes: follows its steps through the
// rest of the input as if the body had no end. A record's checksum digits
// count while they are held, as they do for the reader.
input_excess measure_object_text_excess(byte_source& rest, std::uint64_t bytes_read);

input_excess measure_binary_excess(const binary_input_facts& binary);

#endif
