#include "object_reader.h"

#include <cstring>

namespace {

// Where in a record's prefix its colon and its type's two digits lie.
constexpr int type_digits_offset = 7;

// The type's two digits: "02" to "05" for an address record.
constexpr bool gives_an_address(const unsigned char* prefix)
{
    return prefix[0] == ':' && prefix[type_digits_offset] == '0' + (first_address_record_type >> 4) &&
           prefix[type_digits_offset + 1] >= '0' + (first_address_record_type & 0x0F) &&
           prefix[type_digits_offset + 1] <= '0' + (last_address_record_type & 0x0F);
}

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

std::size_t reader_position::drop(const unsigned char* bytes, std::size_t count)
{
    const std::size_t dropped = count < static_cast<std::size_t>(dropping_) ? count : dropping_;
    for (std::size_t i = 0; i < dropped; ++i) {
        // The last record_prefix_length of the bytes dropped are the prefix.
        const int left = dropping_ - static_cast<int>(i);
        if (left <= record_prefix_length) {
            prefix_[record_prefix_length - left] = bytes[i];
        }
    }
    dropping_ -= static_cast<int>(dropped);
    if (dropping_ == 0) {
        storing_ = !gives_an_address(prefix_);
    }
    return dropped;
}

int reader_position::end_line(unsigned char line_end)
{
    dropping_ = line_end == '\r' ? bytes_after_carriage_return : bytes_after_line_feed;
    return storing_ ? checksum_digit_count : 0;
}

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
        const auto byte = static_cast<unsigned char>(next);
        if (position.dropping() > 0) {
            position.drop(&byte, 1);
            continue;
        }
        if (ends_line(byte)) {
            // An empty record right at the start cannot take back two bytes;
            // it takes back what there is.
            const int taken_back = position.end_line(byte);
            body.length =
                body.length >= taken_back ? static_cast<std::uint16_t>(body.length - taken_back) : 0;
            continue;
        }
        if (!position.storing()) {
            continue;
        }
        if (body.length >= program_body_capacity) {
            return read_outcome::too_large;
        }
        body.bytes[body.length] = stored_form(byte);
        ++body.length;
    }
}
