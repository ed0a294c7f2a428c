#include "object_reader.h"

#include <cstring>

namespace {

// What limited_input returns once the input has gone on past the limit.
constexpr int text_too_long = -3;

// The input, cut off after object_text_limit bytes. Like the byte source, it
// returns the same again and again once no byte is left.
class limited_input {
public:
    explicit limited_input(byte_source& source) : source_(source) {}

    int next_byte()
    {
        if (left_ > 0) {
            --left_;
            return source_.next_byte();
        }
        // One byte more shows whether the input ends right at the limit.
        if (!past_limit_ && source_.next_byte() < 0) {
            return source_.next_byte();
        }
        past_limit_ = true;
        return text_too_long;
    }

private:
    byte_source& source_;
    std::uint32_t left_ = object_text_limit;
    bool past_limit_ = false;
};

}  // namespace

read_outcome read_object_text(byte_source& source, program_body& body)
{
    std::memcpy(body.bytes, asm_program_prefix, asm_program_prefix_length);
    body.length = asm_program_prefix_length;

    limited_input input(source);
    reader_position position;
    for (;;) {
        // The ends met while dropping are met again here: once no byte is
        // left, every read returns the same.
        const int next = input.next_byte();
        if (next == end_of_input) {
            return read_outcome::complete;
        }
        if (next == text_too_long) {
            return read_outcome::too_large;
        }
        if (next < 0) {
            return read_outcome::failed;
        }
        const reader_step step = take_reader_step(position, static_cast<unsigned char>(next));
        if (step == reader_step::drop) {
            continue;
        }
        if (step == reader_step::end_line) {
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
