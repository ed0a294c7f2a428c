/*
 * Feeds object text to read_object_text from sources in memory and checks the outcome, the body
 * and, for input too large, the excess. The expected bodies follow one rule: token_prefix comes
 * first, a record's first nine characters are dropped, the rest is stored, and the record's end
 * takes back the last two as its checksum. Address and start records are the exception and leave
 * the body alone. Since checksum digits are held until the record ends, the capacity tests ask for
 * two characters more than the room. The table covers content; the tests after it cover capacity,
 * read errors and endless input.
 */
#include "convert/object_reader.h"

#include "labelled_case.h"
#include "memory_stream.h"
#include "program_body_text.h"
#include "tool_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// An aggregate with a base: the first value in each reader_case{...} fills the labelled_case part,
// the next two the members below.
struct reader_case : labelled_case {
    std::string input;
    std::string expected_body;
};

class object_reader_cases : public testing::TestWithParam<reader_case> {};

TEST_P(object_reader_cases, builds_body_from_record_positions)
{
    const reader_case& c = GetParam();
    // Whole, and in blocks that end anywhere: within a prefix, at a line end.
    for (const std::size_t block_size : {std::string::npos, std::size_t{1}, std::size_t{2}, std::size_t{3},
                                         std::size_t{8}, std::size_t{9}, std::size_t{10}, std::size_t{11}}) {
        // A source is used up by one reading, so each block size gets a fresh one. The position
        // npos means that reading does not fail.
        memory_source input(c.input, std::string::npos, block_size);
        program_body body;
        // A wrong length to start with shows that the reader sets it itself, even for empty input,
        // where it must come out as the size of token_prefix.
        body.length = 0xDEAD;
        EXPECT_EQ(read_object_text(input, body), read_outcome::complete) << "in blocks of " << block_size;
        EXPECT_EQ(body.length, c.expected_body.size()) << "in blocks of " << block_size;
        EXPECT_EQ(body_text(body), c.expected_body) << "in blocks of " << block_size;
    }
}

// Type 04 with the two data bytes 0000. It has no line end, so that each test can add its own or
// let the input stop there.
const std::string extended_address = ":020000040000FA";

// The byte count and the checksum's value do not matter: ":00000000C9C9AB" stores C9C9. A record
// shorter than a checksum takes from the one before it: after C9, a lone X makes C9X, and taking
// back two leaves C. Empty records can eat into token_prefix in the same way, and taking back
// stops at an empty body. The text with a zero byte is built with its length, 17, because a plain
// literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    object_reader, object_reader_cases,
    testing::Values(
        reader_case{"hello_program", hello_object, hello_body},
        reader_case{"records_concatenate_whatever_their_addresses",
                    ":02000000C9C9AA\r\n:0240000000FFBB\r\n:00000001FF\r\n", token_prefix + "C9C900FF"},
        reader_case{"empty_file", "", token_prefix},
        reader_case{"nine_bytes_or_fewer", ":00000001", token_prefix},
        reader_case{"four_bytes", ":000", token_prefix},
        reader_case{"last_line_without_line_end_gives_back_its_checksum", ":03000000C9C9C9A2\r\n:00000001FF",
                    hello_body},
        reader_case{"eof_character_and_ff_are_data", std::string(":00000000\x1A\xFF\x00Zab\r\n", 17),
                    token_prefix + std::string("\x1A\xFF\x00Z", 4)},
        reader_case{"carriage_return_in_first_prefix_is_discarded", ":0\r000000C9AB\r\n",
                    token_prefix + "C9"},
        reader_case{"carriage_return_after_a_line_end_ends_an_empty_line",
                    ":00000000C9C9AB\r\n\r0000000DDEE\r\n", token_prefix + "C9C9"},
        reader_case{"single_character_record_takes_back_one_before_it", ":00000000C9AB\r\n:01000000X\r\n",
                    token_prefix + "C"},
        reader_case{"empty_record_takes_back_previous_checksum_digits",
                    ":02000000C9C9AA\r\n:00000000\r\n:00000001FF\r\n", token_prefix + "C9"},
        reader_case{"empty_first_record_takes_back_prefix_bytes",
                    ":00000000\r\n:03000000C9C9C9A2\r\n:00000001FF\r\n",
                    token_prefix.substr(0, 1) + "C9C9C9"},
        reader_case{"take_back_below_two_bytes_stops_at_nothing",
                    ":00000000\r\n:00000000\r\n:02000000C9C9AA\r\n", "C9C9"},

        // A line feed alone ends a line as a carriage return and its line feed do.
        reader_case{"line_feed_line_ends", ":03000000C9C9C9A2\n:00000001FF\n", hello_body},
        reader_case{"line_feed_line_ends_without_the_last", ":03000000C9C9C9A2\n:00000001FF", hello_body},
        reader_case{"line_feeds_among_crlf", ":03000000C9C9C9A2\r\n:03000300C9C9C99F\n:00000001FF\r\n",
                    hello_body + "C9C9C9"},
        reader_case{"line_feed_among_bytes_dropped_after_a_carriage_return",
                    ":01000000C936\r\n:0\n000000C9AB\r\n", token_prefix + "C9C9"},
        reader_case{"empty_line_between_line_feeds", ":03000000C9C9C9A2\n\n:00000001FF\n", hello_body},
        reader_case{"empty_first_record_before_a_line_feed", ":00000000\n:03000000C9C9C9A2\n",
                    token_prefix.substr(0, 1) + "C9C9C9"},

        // Address and start records store nothing, and take nothing back.
        reader_case{"address_record_first", extended_address + "\r\n" + hello_object, hello_body},
        reader_case{"address_record_in_the_middle",
                    ":03000000C9C9C9A2\r\n:020000040001F9\n:03000000C9C9C9A2\r\n:00000001FF\r\n",
                    hello_body + "C9C9C9"},
        reader_case{"start_record_last", ":03000000C9C9C9A2\r\n:0400000500009D95C5", hello_body},
        reader_case{"every_address_and_start_record_type",
                    ":020000021000EC\r\n:0400000300009D95C7\r\n" + extended_address +
                        "\r\n:0400000500009D95C5\r\n" + hello_object,
                    hello_body},
        reader_case{"other_record_types_are_data", ":0100000600F9\r\n:0100000100FE\r\n" + hello_object,
                    token_prefix + "0000C9C9C9"},
        reader_case{"address_record_cut_short_in_its_prefix", ":03000000C9C9C9A2\r\n:0200000", hello_body},
        reader_case{"address_record_cut_short_after_its_prefix", ":03000000C9C9C9A2\r\n:02000004000",
                    hello_body},
        reader_case{"address_record_alone", extended_address, token_prefix},
        // A line end within a prefix is dropped with it, and spoils its byte count.
        reader_case{"carriage_return_within_an_address_records_prefix",
                    ":03000000C9C9C9A2\r\n:0\r00000400AB\r\n:00000001FF\r\n", hello_body + "00"},
        reader_case{"address_type_digits_out_of_place", ":03000000C9C9C9A2\r\n:01000400C932\r\n",
                    hello_body + "C9"},
        reader_case{"address_type_without_colon", ";02000004FFFF\r\n:00000001FF\r\n", token_prefix + "FF"},

        // Digits a to f are stored in upper case; nothing else changes.
        reader_case{"lower_case_data_digits", ":03000000c9c9c9a2\r\n:00000001ff\r\n", hello_body},
        reader_case{"lower_case_prefix", ":0300ab00C9C9C9F7\r\n:00000001FF\r\n", hello_body},
        reader_case{"lower_case_checksum_without_line_end", ":03000000C9C9C9a2", hello_body},

        // What the reader mends: a byte-order mark, a carriage return alone,
        // an unended last line, empty lines and lines of blanks.
        reader_case{"byte_order_mark", "\xEF\xBB\xBF" + hello_object, hello_body},
        reader_case{"part_of_a_byte_order_mark_is_the_prefix", "\xEF\xBB:0000000C9C9AB\r\n",
                    token_prefix + "0C9C9"},
        reader_case{"carriage_returns_alone", ":03000000C9C9C9A2\r:03000300C9C9C99F\r:00000001FF\r",
                    hello_body + "C9C9C9"},
        reader_case{"carriage_returns_alone_without_the_last", ":03000000C9C9C9A2\r:00000001FF", hello_body},
        reader_case{"empty_lines_wherever_they_stand",
                    "\r\n\n" + std::string(":03000000C9C9C9A2\r\n\r\n\r:0000") + "0001FF\r\n\n\r\n\r\n\r\n",
                    hello_body},
        reader_case{"empty_line_ended_by_a_carriage_return_before_a_record",
                    ":03000000C9C9C9A2\n\r:00000001FF\n", hello_body},
        reader_case{"lines_of_blanks_are_empty",
                    " \t\r\n:03000000C9C9C9A2\r\n        \r\n:00000001FF\r\n\t\r\n", hello_body},
        reader_case{"blanks_before_a_record_are_skipped", ":03000000C9C9C9A2\r\n  :00000000C9C9AA\r\n",
                    hello_body + "C9C9"},
        reader_case{"more_blanks_than_a_prefix_are_all_skipped",
                    ":03000000C9C9C9A2\r\n" + std::string(12, ' ') + ":00000000C9AB\r\n", hello_body + "C9"},
        reader_case{"tabs_and_blanks_before_every_record_are_skipped",
                    "\t:03000000C9C9C9A2\r\n \t :00000001FF\r\n", hello_body},
        reader_case{"unended_line_of_one_character_gives_back_only_it", ":03000000C9C9C9A2\r\n:00000001F",
                    hello_body},
        reader_case{"only_a_to_f_change", ":00000000`abcdefgz{GZ00\r\n", token_prefix + "`ABCDEFgz{GZ"}),
    named_by_label{});

// Builds one record. data_characters includes the two that are taken back as the checksum, so n
// sevens leave n - 2 in the body. With an empty ending, the end of the input has to take them
// back.
std::string object_text_of_length(std::size_t data_characters, const char* ending)
{
    return ":00000000" + std::string(data_characters, '7') + ending;
}

TEST(object_reader, keeps_as_much_as_the_body_holds_and_its_checksum_digits_for_a_moment)
{
    // The checksum digits are held until the line end takes them back: what
    // counts is what the body keeps.
    const std::size_t room = program_body_capacity - token_prefix.size();
    // The four ways a record can end: both characters, either one alone, and the end of the input.
    for (const char* ending : {"\r\n", "\n", "\r", ""}) {
        memory_source input(object_text_of_length(room + 2, ending));
        program_body body;
        EXPECT_EQ(read_object_text(input, body), read_outcome::complete) << "ending size " << strlen(ending);
        EXPECT_EQ(body.length, program_body_capacity);
        // The last place of the body must hold data: room + 2 sevens less the checksum are exactly
        // room, which together with token_prefix fill it.
        EXPECT_EQ(body.bytes[program_body_capacity - 1], '7');
    }
}

TEST(object_reader, gives_address_records_no_room)
{
    // The record after the data is far longer than the room left, and the
    // data's checksum digits are held for a moment at the very end.
    const std::size_t room = program_body_capacity - token_prefix.size();
    for (const char* line_end : {"\r\n", "\n"}) {
        // The data record leaves the body exactly full. If the type 04 record were stored it would
        // not fit, and if its line end took two characters back the length would come out two
        // short. The closing record adds FF and gives just that back at the end of the input.
        memory_source input(extended_address + line_end + object_text_of_length(room + 2, line_end) +
                            ":02000004" + std::string(room, '7') + line_end + ":00000001FF");
        program_body body;
        EXPECT_EQ(read_object_text(input, body), read_outcome::complete);
        EXPECT_EQ(body.length, program_body_capacity);
        EXPECT_EQ(body_text(body).substr(program_body_capacity - 3), "777");
    }
}

TEST(object_reader, reports_input_that_does_not_fit)
{
    const std::size_t room = program_body_capacity - token_prefix.size();
    for (const char* ending : {"", "\r\n"}) {
        // One character more than fits: room + 3 less the two checksum digits is room + 1. Without
        // a line end the result must be the same.
        memory_source input(object_text_of_length(room + 3, ending));
        program_body body;
        EXPECT_EQ(read_object_text(input, body), read_outcome::too_large) << "ending size " << strlen(ending);
        EXPECT_EQ(body.length, program_body_space);
    }
}

// How far past the body an input goes: the most digits held at once, a
// record's checksum digits until its line end, whatever the blocks.
TEST(object_reader, counts_on_past_the_body_how_far_too_large_the_input_is)
{
    // After the long line come records of a prefix and two checksum digits only, 13 characters
    // each with the line end, which add nothing lasting to the body. The text thus passes
    // object_text_limit by its length while the digits held stay at about 24000.
    std::string long_text = ":00000000" + std::string(24000, '0') + "\r\n";
    while (long_text.size() <= object_text_limit) {
        long_text += ":0000000000\r\n";
    }
    const std::string half = std::string(15000, '7');
    // Expected digits are the most held at once, less the two of a checksum, and token_prefix is
    // not counted. One line of 30000 gives 29998. Two lines of 15000 give 14998 + 15000 - 2 =
    // 29996. A read error at 25000 comes after 9 prefix characters and 24991 digits, which gives
    // 24989. A text that is too long reports no digits, only too_long.
    const struct {
        const char* label;
        std::string text;
        std::size_t fail_at;
        input_excess expected;
    } cases[] = {
        {"one_long_line",
         ":00000000" + std::string(30000, '7') + "\r\n:00000001FF\r\n",
         std::string::npos,
         {false, 29998}},
        {"two_lines_the_first_taken_back",
         ":00000000" + half + "\r\n:00000000" + half + "\r\n",
         std::string::npos,
         {false, 29996}},
        {"line_feeds_alone",
         ":00000000" + half + "\n:00000000" + half + "\n",
         std::string::npos,
         {false, 29996}},
        {"read_error_after_the_body_is_full", ":00000000" + std::string(30000, '7'), 25000, {false, 24989}},
        {"longer_than_an_object_text_can_be", long_text, std::string::npos, {true, 0}},
    };
    for (const auto& c : cases) {
        // The counts must not depend on where blocks end, so the same text comes whole and in two
        // sizes that cut it at different places.
        for (const std::size_t block_size : {std::string::npos, std::size_t{1000}, std::size_t{4097}}) {
            memory_source input(c.text, c.fail_at, block_size);
            program_body body;
            // Both fields start with values that no case expects, so a reader that leaves either
            // one unset is caught.
            input_excess excess{!c.expected.too_long, 1};
            EXPECT_EQ(read_object_text(input, body, nullptr, &excess), read_outcome::too_large) << c.label;
            EXPECT_EQ(excess.too_long, c.expected.too_long) << c.label << " in blocks of " << block_size;
            EXPECT_EQ(excess.most_digits, c.expected.most_digits)
                << c.label << " in blocks of " << block_size;
        }
    }
}

TEST(object_reader, reports_a_read_error_wherever_it_happens)
{
    // The source hands over the bytes before fail_at and then an empty block with read_failed.
    // That has to be told from a normal end: the table's "four_bytes" input also stops after four
    // characters and is complete.
    const std::string& text = hello_object;
    // In the first prefix, in the data, and among the bytes after a carriage return.
    for (const std::size_t fail_at : {std::size_t{0}, std::size_t{4}, std::size_t{12}, std::size_t{19}}) {
        memory_source input(text, fail_at);
        program_body body;
        EXPECT_EQ(read_object_text(input, body), read_outcome::failed) << "failing at " << fail_at;
    }
}

// Carriage returns only, as many as asked for or without end: they never
// fill the body, so only the length of the text can end the reading.
class carriage_returns final : public byte_source {
public:
    // The block is filled once and handed out again for every call, so even an endless input takes
    // no more than 4096 bytes of memory.
    explicit carriage_returns(std::uint64_t count) : count_(count)
    {
        std::memset(block_, '\r', sizeof block_);
    }

    // 5000 carriage returns come as blocks of 4096 and 904, and then as an empty one, which ends
    // the input.
    byte_block next_block() override
    {
        const std::uint64_t left = count_ - taken;
        const std::size_t block = left < sizeof block_ ? static_cast<std::size_t>(left) : sizeof block_;
        taken += block;
        return {block_, block, end_of_input};
    }

    // Counts the bytes handed out, and is public so that the test can see how far the reader went.
    std::uint64_t taken = 0;

private:
    std::uint64_t count_;
    unsigned char block_[4096];
};

TEST(object_reader, stops_reading_an_input_longer_than_an_object_text_can_be)
{
    const std::uint64_t endless = ~std::uint64_t{0};
    // A text of exactly the limit is still complete, and one byte more is too large. The endless
    // count, 2^64 - 1, could not be read to its end in a test, so the reader has to stop by
    // itself. To see the first byte past the limit it needs at most the block that holds it, which
    // ends no later than 4096 bytes past the limit.
    const struct {
        std::uint64_t count;
        read_outcome expected;
    } cases[] = {
        {object_text_limit, read_outcome::complete},
        {object_text_limit + 1ull, read_outcome::too_large},
        {endless, read_outcome::too_large},
    };
    for (const auto& c : cases) {
        carriage_returns input(c.count);
        program_body body;
        EXPECT_EQ(read_object_text(input, body), c.expected) << c.count << " carriage returns";
        // No further than the block that holds the first byte past the limit.
        EXPECT_LE(input.taken, object_text_limit + 4096ull) << "read on past the limit";
    }
}

}  // namespace
