// How reading an input ended, for object text and machine code alike.
#ifndef VEZ3K_CONVERT_READ_OUTCOME_H
#define VEZ3K_CONVERT_READ_OUTCOME_H

#include <cstdint>

// A real object text of a full program is a few hundred KB even with
// one-byte records: an input longer than this, text or machine code, is no
// program, and may have no end (carriage returns alone never fill the body).
constexpr std::uint32_t object_text_limit = 16u * 1024 * 1024;

enum class read_outcome {
    complete,   // the input was read to its end
    too_large,  // the input holds more than the body can take, or is longer
                // than object_text_limit
    failed,     // the input could not be read to its end
};

// How far past what a program keeps a too large input goes, for the message
// that says so: the reader reads on past the body's end only to count.
struct input_excess {
    bool too_long;              // it goes on past object_text_limit
    std::uint64_t most_digits;  // otherwise the most digits it kept at any one line end
};

#endif
