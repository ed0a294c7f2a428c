/*
 * Checks how read_binary turns raw machine code into a program body of hex digits behind a fixed
 * prefix. Each test feeds it from a byte source, mostly a memory_source with a chosen block size,
 * and compares the outcome, the body and the facts it fills in. Between them they cover the
 * capacity of a program, the limit on input length, a failing read and the guess that the input is
 * really object text.
 */
#include "convert/binary_reader.h"

#include "memory_stream.h"
#include "program_body_text.h"
#include "tool_texts.h"
#include "upper_hex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(binary_reader, spells_every_byte_as_two_upper_case_digits)
{
    std::string code;
    // Counts in an int, as an 8-bit type would wrap before reaching 256.
    for (int value = 0; value < 256; ++value) {
        code += static_cast<char>(value);
    }
    // Blocks of any size give the same body.
    for (const std::size_t block_size : {std::string::npos, std::size_t{1}, std::size_t{7}}) {
        // 256 is no multiple of 7, so the last block is a short one.
        memory_source input(code, std::string::npos, block_size);
        program_body body;
        binary_input_facts facts;
        EXPECT_EQ(read_binary(input, body, facts), read_outcome::complete);
        EXPECT_EQ(body_text(body), token_prefix + upper_hex(code)) << block_size;
        EXPECT_FALSE(facts.looks_like_object_text);
    }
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
        memory_source input(std::string(c.size, '\xC9'), std::string::npos, 4096);
        program_body body;
        binary_input_facts facts;
        // Starts as true so that the check below proves the reader cleared it.
        input_excess excess{true, 0};
        EXPECT_EQ(read_binary(input, body, facts, &excess), c.expected) << c.size;
        if (c.expected == read_outcome::complete) {
            // 3 characters of prefix and two digits a byte: 11,998 bytes give a length of 23,999.
            EXPECT_EQ(body.length, 3 + 2 * c.size);
        } else {
            EXPECT_FALSE(excess.too_long);
            // The count covers the whole input, not just the part that fits: 30,000 bytes give
            // 60,000 digits.
            EXPECT_EQ(excess.most_digits, 2 * c.size);
        }
    }
}

TEST(binary_reader, stops_one_byte_past_the_input_limit)
{
    // An input that never ends.
    class endless_source final : public byte_source {
    public:
        // The 0 at the end says that more follows, so the test ends only if the reader stops by
        // itself.
        byte_block next_block() override { return {zeros_, sizeof zeros_, 0}; }

    private:
        unsigned char zeros_[65536] = {};
    };
    endless_source input;
    program_body body;
    binary_input_facts facts;
    input_excess excess{false, 0};
    EXPECT_EQ(read_binary(input, body, facts, &excess), read_outcome::too_large);
    EXPECT_TRUE(excess.too_long);

    // Right at the limit, it is only too large.
    memory_source at_limit(std::string(object_text_limit, '\0'), std::string::npos, 65536);
    // Reuses the excess of the endless run, so too_long must go back from true to false.
    EXPECT_EQ(read_binary(at_limit, body, facts, &excess), read_outcome::too_large);
    EXPECT_FALSE(excess.too_long);
    EXPECT_EQ(excess.most_digits, 2ull * object_text_limit);
}

TEST(binary_reader, reports_a_read_error)
{
    // The read fails with bytes already delivered, which must not pass for a shorter program.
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
         {text_case{hello_object, true}, text_case{":", true},
          // LD A,(nn) opens many a program: code, not text.
          text_case{std::string(":\x00\x80\xC9", 4), false}, text_case{":00000001FF\x1A", false},
          text_case{" :00000001FF", false}, text_case{"", false}}) {
        // Blocks of 3 bytes make the finding span blocks: the 1A byte that rules out text comes
        // twelfth, in the fourth block.
        memory_source input(c.input, std::string::npos, 3);
        program_body body;
        binary_input_facts facts;
        // Looking like object text is only a remark: the input is still read to its end as machine
        // code.
        EXPECT_EQ(read_binary(input, body, facts), read_outcome::complete);
        EXPECT_EQ(facts.looks_like_object_text, c.looks_like_object_text) << testing::PrintToString(c.input);
    }
}

}  // namespace
