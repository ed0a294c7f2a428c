#include "binary_reader.h"

#include "hex_digits.h"
#include "object_text_syntax.h"

#include <cstring>

namespace {

// What the object text check takes for text: printable ASCII, blanks (a
// tab among them) and line ends.
bool is_text_or_line_end(unsigned char byte)
{
    return is_text(byte) || is_blank(byte) || ends_line(byte);
}

}  // namespace

read_outcome read_binary(byte_source& input, program_body& body, binary_input_facts& facts,
                         input_excess* excess, std::uint32_t code_capacity)
{
    std::memcpy(body.bytes, asm_program_prefix, asm_program_prefix_length);
    body.length = asm_program_prefix_length;
    facts = {false};

    // Counted on past what the body holds, up to one byte past the limit,
    // for the message that says how much it is.
    std::uint64_t byte_count = 0;
    std::uint64_t capacity = code_capacity < compiled_code_capacity ? code_capacity : compiled_code_capacity;
    bool text = true;
    while (byte_count <= object_text_limit) {
        const byte_block block = input.next_block();
        if (block.count == 0) {
            if (block.ending == read_failed) {
                return read_outcome::failed;
            }
            break;
        }
        if (byte_count == 0) {
            facts.looks_like_object_text = block.bytes[0] == ':';
        }
        // A compiled program's header is left out once the input is read:
        // it does not count against the capacity.
        if (byte_count == 0 && block.count >= 2 && is_compiled_header(block.bytes[0], block.bytes[1])) {
            capacity += compiled_program_prefix_length;
        }
        const std::uint64_t left = object_text_limit + 1 - byte_count;
        const std::size_t taken = block.count < left ? block.count : static_cast<std::size_t>(left);
        for (std::size_t i = 0; i < taken; ++i) {
            const unsigned char byte = block.bytes[i];
            text = text && is_text_or_line_end(byte);
            if (byte_count + i < capacity) {
                body.bytes[body.length] = static_cast<unsigned char>(upper_hex_digits[byte >> 4]);
                body.bytes[body.length + 1] = static_cast<unsigned char>(upper_hex_digits[byte & 0x0F]);
                body.length = static_cast<std::uint16_t>(body.length + 2);
            }
        }
        byte_count += taken;
    }
    facts.looks_like_object_text = facts.looks_like_object_text && text;
    if (byte_count <= capacity) {
        return read_outcome::complete;
    }
    if (excess != nullptr) {
        const bool too_long = byte_count > object_text_limit;
        *excess = {too_long, too_long ? 0 : 2 * byte_count};
    }
    return read_outcome::too_large;
}
