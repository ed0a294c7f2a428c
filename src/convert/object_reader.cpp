/*
 * Feeds object text block by block to a record_parser and turns the way the input ended into one
 * outcome: complete, failed or too large.
 */
#include "object_reader.h"

read_outcome read_object_text(byte_source& input, program_body& body, object_text_check* check,
                              input_excess* excess, std::uint32_t* first_data_address, digit_case digits,
                              std::size_t capacity)
{
    if (check != nullptr) {
        *check = object_text_check{};
    }
    record_parser parser(body, digits, check, capacity);
    std::uint64_t total = 0;
    for (;;) {
        // Reading goes on after the body is full, because most_digits is asked for only once the
        // input has ended.
        const byte_block block = input.next_block();
        if (block.count == 0) {
            parser.finish(block.ending != read_failed);
            if (first_data_address != nullptr) {
                *first_data_address = parser.first_data_address();
            }
            // A full body outweighs a failed read: both at once give too_large.
            if (!parser.full()) {
                return block.ending == read_failed ? read_outcome::failed : read_outcome::complete;
            }
            if (excess != nullptr) {
                *excess = {false, parser.most_digits()};
            }
            return read_outcome::too_large;
        }
        // total never passes the limit, so this cannot wrap. With 10 bytes left and a block of 16,
        // 10 are parsed here and the eleventh below; an input of exactly the limit is not too
        // long.
        const std::uint64_t left = object_text_limit - total;
        const std::size_t within = block.count < left ? block.count : static_cast<std::size_t>(left);
        parser.parse(block.bytes, within);
        if (block.count > within) {
            // One byte more than the limit shows that the input goes on; the
            // check is told of it too.
            if (!parser.full()) {
                parser.parse(block.bytes + within, 1);
            }
            parser.finish(false);
            if (excess != nullptr) {
                *excess = {true, 0};
            }
            return read_outcome::too_large;
        }
        total += within;
    }
}
