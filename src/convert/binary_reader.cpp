#include "binary_reader.h"

#include <cstring>

namespace {

constexpr char upper_hex_digits[] = "0123456789ABCDEF";

// What the object text check takes for text: printable ASCII and line ends.
bool is_text(int byte)
{
    return (byte >= 0x20 && byte <= 0x7E) || byte == '\r' || byte == '\n';
}

}  // namespace

read_outcome read_binary(byte_source& input, program_body& body, binary_input_facts& facts)
{
    std::memcpy(body.bytes, asm_program_prefix, asm_program_prefix_length);
    body.length = asm_program_prefix_length;
    facts = {0, false};

    bool text = true;
    for (;;) {
        const int next = input.next_byte();
        if (next == read_failed) {
            return read_outcome::failed;
        }
        if (next == end_of_input) {
            break;
        }
        if (facts.byte_count == 0) {
            facts.looks_like_object_text = next == ':';
        }
        text = text && is_text(next);
        ++facts.byte_count;
        if (facts.byte_count > object_text_limit) {
            break;
        }
        if (facts.byte_count > binary_code_capacity) {
            // Read on only to count: the message says how far over it is.
            continue;
        }
        body.bytes[body.length] = static_cast<unsigned char>(upper_hex_digits[next >> 4]);
        body.bytes[body.length + 1] = static_cast<unsigned char>(upper_hex_digits[next & 0x0F]);
        body.length = static_cast<std::uint16_t>(body.length + 2);
    }
    facts.looks_like_object_text = facts.looks_like_object_text && text;
    return facts.byte_count > binary_code_capacity ? read_outcome::too_large : read_outcome::complete;
}
