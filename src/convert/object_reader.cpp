#include "object_reader.h"

#include <cstring>

namespace {

// Each record starts with ":", a byte count, a load address and a type.
constexpr int record_prefix_length = 9;
// After a carriage return: its line feed and the next record's prefix.
constexpr int bytes_after_carriage_return = 1 + record_prefix_length;
// The record checksum digits, copied before the carriage return shows that
// they were not data.
constexpr int checksum_digit_count = 2;

// The ends met while discarding are left for the main loop to meet again.
void discard_bytes(byte_source& input, int count)
{
    for (int i = 0; i < count; ++i) {
        if (input.next_byte() < 0) {
            return;
        }
    }
}

}  // namespace

read_outcome read_object_text(byte_source& input, program_body& body)
{
    std::memcpy(body.bytes, asm_program_prefix, asm_program_prefix_length);
    body.length = asm_program_prefix_length;

    discard_bytes(input, record_prefix_length);
    for (;;) {
        const int next = input.next_byte();
        if (next == end_of_input) {
            return read_outcome::complete;
        }
        if (next < 0) {
            return read_outcome::failed;
        }
        if (next == '\r') {
            discard_bytes(input, bytes_after_carriage_return);
            // An empty record right at the start cannot take back two bytes;
            // it takes back what there is.
            body.length = body.length >= checksum_digit_count
                              ? static_cast<std::uint16_t>(body.length - checksum_digit_count)
                              : 0;
            continue;
        }
        if (body.length >= program_body_capacity) {
            return read_outcome::too_large;
        }
        body.bytes[body.length] = static_cast<unsigned char>(next);
        ++body.length;
    }
}
