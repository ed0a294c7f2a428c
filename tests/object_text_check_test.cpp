#include "convert/object_reader.h"
#include "convert/object_text_warnings.h"

#include "malformed_objects.h"
#include "memory_stream.h"
#include "program_body_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each warning as "LINE: TEXT", or the text alone when it is about no line.
std::vector<std::string> warnings_of(const object_text_check& check)
{
    std::vector<std::string> lines;
    object_text_warnings described{};
    describe_object_text_warnings(check, described);
    for (std::size_t i = 0; i < described.count; ++i) {
        const warning_text& warning = described.warnings[i];
        lines.push_back(warning.line == 0 ? warning.text
                                          : std::to_string(warning.line) + ": " + warning.text);
    }
    return lines;
}

// Reads the bytes through the check, and again without it: the reader's
// outcome and body must be the same both times, and the body the one given.
// Then again in blocks of a few sizes: where they end changes nothing.
std::vector<std::string> check_text(const std::string& text, std::size_t fail_at = std::string::npos,
                                    const std::string& expected_body = {})
{
    memory_source plain_input(text, fail_at);
    program_body plain_body;
    const read_outcome plain_outcome = read_object_text(plain_input, plain_body);

    memory_source input(text, fail_at);
    object_text_check check;
    program_body body;
    const read_outcome outcome = read_object_text(input, body, &check);

    EXPECT_EQ(outcome, plain_outcome);
    EXPECT_EQ(body_text(body), body_text(plain_body));
    if (!expected_body.empty()) {
        EXPECT_EQ(body_text(body), expected_body);
    }
    const std::vector<std::string> warnings = warnings_of(check);
    for (const std::size_t block_size : {1u, 2u, 3u, 7u, 8u, 9u, 10u, 17u}) {
        memory_source in_blocks(text, fail_at, block_size);
        object_text_check block_check;
        program_body block_body;
        EXPECT_EQ(read_object_text(in_blocks, block_body, &block_check), outcome)
            << "in blocks of " << block_size;
        EXPECT_EQ(body_text(block_body), body_text(body)) << "in blocks of " << block_size;
        EXPECT_EQ(warnings_of(block_check), warnings) << "in blocks of " << block_size;
    }
    return warnings;
}

class object_text_check_cases : public testing::TestWithParam<malformed_object> {};

TEST_P(object_text_check_cases, warns_once_per_cause_with_the_line)
{
    const malformed_object& c = GetParam();
    EXPECT_EQ(check_text(c.text, std::string::npos, full_body(c)), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(quiet, object_text_check_cases, testing::ValuesIn(quiet_objects), named_by_label{});
INSTANTIATE_TEST_SUITE_P(malformed, object_text_check_cases, testing::ValuesIn(malformed_objects),
                         named_by_label{});
INSTANTIATE_TEST_SUITE_P(no_program, object_text_check_cases, testing::ValuesIn(no_program_objects),
                         named_by_label{});

TEST(object_text_check, shows_ten_warnings_about_lines_then_how_many_more)
{
    std::string text;
    for (int i = 0; i < 13; ++i) {
        text += ":03000000C9C9C9A3\r\n";
    }
    text += end_record;
    const std::vector<std::string> warnings = check_text(text);
    ASSERT_EQ(warnings.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) {
        const std::string expected_start = std::to_string(i + 1) + ": ";
        EXPECT_EQ(warnings[i].substr(0, expected_start.size()), expected_start);
    }
    // 13 checksums: 3 left out.
    EXPECT_EQ(warnings[10], "3 more warnings about lines of the object text left out");
}

TEST(object_text_check, judges_nothing_of_the_end_when_the_reader_stopped_early)
{
    // A read error after the first record: no end record, no data, and a
    // cut line are nothing to warn about, but what was read still counts.
    const std::string text = ":03000000C9C9C9A3\n:03000300C9C9C99F\n" + end_record + "\n";
    EXPECT_EQ(check_text(text, 25), std::vector<std::string>{"1: " + bad_checksum_warning});
    EXPECT_EQ(check_text("", 0), std::vector<std::string>{});
}

TEST(object_text_check, stops_with_the_reader_when_the_text_is_too_large)
{
    // A line far longer than a program can hold: the reader stops at the
    // first byte too many, and the line it cut short is not judged.
    const std::string text = ":03000000C9C9C9A3\r\n:00000000" + std::string(30000, '7') + "\r\n" + end_record;
    memory_source input(text);
    object_text_check check;
    program_body body;
    ASSERT_EQ(read_object_text(input, body, &check), read_outcome::too_large);
    const std::vector<std::string> warnings = warnings_of(check);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "1: " + bad_checksum_warning);
    EXPECT_LT(check.bytes_checked(), text.size());
}

TEST(object_text_check, keeps_what_is_not_text_in_an_input_longer_than_an_object_text_can_be)
{
    // Carriage returns never fill the body: only the length ends the reading.
    const std::string text = std::string(1, '\0') + std::string(object_text_limit, '\r');
    memory_source input(text, std::string::npos, 65536);
    object_text_check check;
    program_body body;
    input_excess excess{};
    ASSERT_EQ(read_object_text(input, body, &check, &excess), read_outcome::too_large);
    EXPECT_TRUE(excess.too_long);
    EXPECT_EQ(warnings_of(check),
              std::vector<std::string>{"1: byte 0x00 in column 1 " + not_object_text_warning});
}

}  // namespace
