#include "convert/object_reader.h"

#include "memory_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const std::string prefix = "\xBB\x6C\x3F";

std::string body_text(const program_body& body)
{
    return std::string(reinterpret_cast<const char*>(body.bytes), body.length);
}

struct reader_case {
    const char* label;
    std::string input;
    std::string expected_body;
};

// Test names show the label, not the case's bytes.
void PrintTo(const reader_case& c, std::ostream* out)
{
    *out << c.label;
}

class object_reader_cases : public testing::TestWithParam<reader_case> {};

TEST_P(object_reader_cases, builds_body_from_record_positions)
{
    const reader_case& c = GetParam();
    memory_source input(c.input);
    program_body body;
    body.length = 0xDEAD;
    EXPECT_EQ(read_object_text(input, body), read_outcome::complete);
    EXPECT_EQ(body.length, c.expected_body.size());
    EXPECT_EQ(body_text(body), c.expected_body);
}

INSTANTIATE_TEST_SUITE_P(
    object_reader, object_reader_cases,
    testing::Values(
        reader_case{"hello_program", ":03000000C9C9C9A2\r\n:00000001FF\r\n", prefix + "C9C9C9"},
        reader_case{"records_concatenate_whatever_their_addresses",
                    ":02000000C9C9AA\r\n:0240000000FFBB\r\n:00000001FF\r\n", prefix + "C9C900FF"},
        reader_case{"empty_file", "", prefix}, reader_case{"nine_bytes_or_fewer", ":00000001", prefix},
        reader_case{"four_bytes", ":000", prefix},
        reader_case{"last_line_without_line_end_keeps_its_digits", ":03000000C9C9C9A2\r\n:00000001FF",
                    prefix + "C9C9C9FF"},
        reader_case{"line_feed_line_ends_are_copied", ":03000000C9C9C9A2\n:00000001FF\n",
                    prefix + "C9C9C9A2\n:00000001FF\n"},
        reader_case{"lower_case_digits_stay_lower_case", ":03000000c9c9c9a2\r\n:00000001ff\r\n",
                    prefix + "c9c9c9"},
        reader_case{"eof_character_and_ff_are_data", std::string(":00000000\x1A\xFF\x00Zab\r\n", 17),
                    prefix + std::string("\x1A\xFF\x00Z", 4)},
        reader_case{"carriage_return_in_first_prefix_is_discarded", ":0\r000000C9AB\r\n", prefix + "C9"},
        reader_case{"carriage_return_among_discarded_bytes_takes_nothing_back",
                    ":00000000C9C9AB\r\n\r0000000DDEE\r\n", prefix + "C9C9D"},
        reader_case{"single_character_record_takes_back_one_before_it", ":00000000C9AB\r\n:01000000X\r\n",
                    prefix + "C"},
        reader_case{"empty_record_takes_back_previous_checksum_digits",
                    ":02000000C9C9AA\r\n:00000000\r\n:00000001FF\r\n", prefix + "C9"},
        reader_case{"empty_first_record_takes_back_prefix_bytes",
                    ":00000000\r\n:03000000C9C9C9A2\r\n:00000001FF\r\n",
                    "\xBB"
                    "C9C9C9"},
        reader_case{"take_back_below_two_bytes_stops_at_nothing",
                    ":00000000\r\n:00000000\r\n:02000000C9C9AA\r\n", "C9C9"}),
    [](const testing::TestParamInfo<reader_case>& info) { return info.param.label; });

std::string object_text_of_length(std::size_t data_characters, const char* ending)
{
    return ":00000000" + std::string(data_characters, '7') + ending;
}

TEST(object_reader, fills_the_whole_buffer_without_more)
{
    // The checksum digits are held before the carriage return takes them
    // back, so they must fit too.
    const std::size_t room = program_body_capacity - prefix.size();
    memory_source input(object_text_of_length(room, "\r\n"));
    program_body body;
    EXPECT_EQ(read_object_text(input, body), read_outcome::complete);
    EXPECT_EQ(body.length, program_body_capacity - 2);

    memory_source unterminated(object_text_of_length(room, ""));
    EXPECT_EQ(read_object_text(unterminated, body), read_outcome::complete);
    EXPECT_EQ(body.length, program_body_capacity);
    EXPECT_EQ(body.bytes[program_body_capacity - 1], '7');
}

TEST(object_reader, reports_input_that_does_not_fit)
{
    const std::size_t room = program_body_capacity - prefix.size();
    for (const char* ending : {"", "\r\n"}) {
        memory_source input(object_text_of_length(room + 1, ending));
        program_body body;
        EXPECT_EQ(read_object_text(input, body), read_outcome::too_large) << "ending size " << strlen(ending);
        EXPECT_EQ(body.length, program_body_capacity);
    }
}

TEST(object_reader, reports_a_read_error_wherever_it_happens)
{
    const std::string text = ":03000000C9C9C9A2\r\n:00000001FF\r\n";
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
    explicit carriage_returns(std::uint64_t count) : count_(count) {}

    int next_byte() override
    {
        if (taken == count_) {
            return end_of_input;
        }
        ++taken;
        return '\r';
    }

    std::uint64_t taken = 0;

private:
    std::uint64_t count_;
};

TEST(object_reader, stops_reading_an_input_longer_than_an_object_text_can_be)
{
    const std::uint64_t endless = ~std::uint64_t{0};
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
        EXPECT_LE(input.taken, object_text_limit + 1ull) << "read on past the limit";
    }
}

}  // namespace
