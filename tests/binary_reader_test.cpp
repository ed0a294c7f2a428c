#include "convert/binary_reader.h"

#include "memory_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string prefix = "\xBB\x6C\x3F";

std::string body_text(const program_body& body)
{
    return std::string(reinterpret_cast<const char*>(body.bytes), body.length);
}

TEST(binary_reader, spells_every_byte_as_two_upper_case_digits)
{
    std::string code;
    std::string digits;
    const char hex[] = "0123456789ABCDEF";
    for (int value = 0; value < 256; ++value) {
        code += static_cast<char>(value);
        digits += hex[value >> 4];
        digits += hex[value & 0xF];
    }
    memory_source input(code);
    program_body body;
    binary_input_facts facts;
    EXPECT_EQ(read_binary(input, body, facts), read_outcome::complete);
    EXPECT_EQ(body_text(body), prefix + digits);
    EXPECT_EQ(facts.byte_count, 256u);
    EXPECT_FALSE(facts.looks_like_object_text);
}

TEST(binary_reader, holds_11998_bytes_and_counts_on_past_them)
{
    struct capacity_case {
        std::size_t size;
        read_outcome expected;
    };
    for (const capacity_case c :
         {capacity_case{0, read_outcome::complete}, capacity_case{11998, read_outcome::complete},
          capacity_case{11999, read_outcome::too_large}, capacity_case{30000, read_outcome::too_large}}) {
        memory_source input(std::string(c.size, '\xC9'));
        program_body body;
        binary_input_facts facts;
        EXPECT_EQ(read_binary(input, body, facts), c.expected) << c.size;
        EXPECT_EQ(facts.byte_count, c.size);
        if (c.expected == read_outcome::complete) {
            EXPECT_EQ(body.length, 3 + 2 * c.size);
        }
    }
}

TEST(binary_reader, stops_one_byte_past_the_input_limit)
{
    // An input that never ends: the same byte for ever.
    class endless_source final : public byte_source {
    public:
        int next_byte() override { return 0; }
    } input;
    program_body body;
    binary_input_facts facts;
    EXPECT_EQ(read_binary(input, body, facts), read_outcome::too_large);
    EXPECT_EQ(facts.byte_count, object_text_limit + 1);
}

TEST(binary_reader, reports_a_read_error)
{
    memory_source input("\xC9\xC9\xC9", 2);
    program_body body;
    binary_input_facts facts;
    EXPECT_EQ(read_binary(input, body, facts), read_outcome::failed);
}

TEST(binary_reader, takes_text_that_starts_with_a_colon_for_object_text)
{
    struct text_case {
        std::string input;
        bool looks_like_object_text;
    };
    for (const text_case& c :
         {text_case{":03000000C9C9C9A2\r\n:00000001FF\r\n", true}, text_case{":", true},
          // LD A,(nn) opens many a program: code, not text.
          text_case{std::string(":\x00\x80\xC9", 4), false}, text_case{":00000001FF\x1A", false},
          text_case{" :00000001FF", false}, text_case{"", false}}) {
        memory_source input(c.input);
        program_body body;
        binary_input_facts facts;
        EXPECT_EQ(read_binary(input, body, facts), read_outcome::complete);
        EXPECT_EQ(facts.looks_like_object_text, c.looks_like_object_text) << testing::PrintToString(c.input);
    }
}

}  // namespace
