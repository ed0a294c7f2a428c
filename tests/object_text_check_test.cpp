#include "convert/checked_source.h"
#include "convert/object_reader.h"
#include "convert/object_text_warnings.h"

#include "memory_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string hello_record = ":03000000C9C9C9A2";
const std::string end_record = ":00000001FF";
const std::string crlf = "\r\n";
const std::string line_end_fix =
    "convert the line ends to CR LF (unix2dos, or srec_cat with -line-termination=crlf)";

// Each warning as "LINE: TEXT", or the text alone when it is about no line.
std::vector<std::string> warnings_of(const object_text_check& check)
{
    std::vector<std::string> lines;
    const std::size_t count = object_text_warning_count(check);
    for (std::size_t i = 0; i < count; ++i) {
        warning_text warning{};
        describe_object_text_warning(check, i, warning);
        lines.push_back(warning.line == 0 ? warning.text
                                          : std::to_string(warning.line) + ": " + warning.text);
    }
    return lines;
}

std::string body_text(const program_body& body)
{
    return std::string(reinterpret_cast<const char*>(body.bytes), body.length);
}

// Reads the bytes through the check, and again without it: the reader's
// outcome and body must be the same both times.
std::vector<std::string> check_text(const std::string& text, std::size_t fail_at = std::string::npos)
{
    memory_source plain_input(text, fail_at);
    program_body plain_body;
    const read_outcome plain_outcome = read_object_text(plain_input, plain_body);

    memory_source input(text, fail_at);
    object_text_check check;
    start_object_text_check(check);
    checked_source checked(input, check);
    program_body body;
    const read_outcome outcome = read_object_text(checked, body);
    finish_object_text_check(check, outcome == read_outcome::complete);

    EXPECT_EQ(outcome, plain_outcome);
    EXPECT_EQ(body_text(body), body_text(plain_body));
    return warnings_of(check);
}

struct text_case {
    const char* label;
    std::string text;
    std::vector<std::string> expected;
};

void PrintTo(const text_case& c, std::ostream* out)
{
    *out << c.label;
}

class object_text_check_cases : public testing::TestWithParam<text_case> {};

TEST_P(object_text_check_cases, warns_once_per_cause_with_the_line)
{
    const text_case& c = GetParam();
    EXPECT_EQ(check_text(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    object_text_check, object_text_check_cases,
    testing::Values(
        text_case{"well_formed", hello_record + crlf + ":03000300C9C9C99F" + crlf + end_record + crlf, {}},
        text_case{"empty_data_record_between_others",
                  hello_record + crlf + ":0000000000" + crlf + ":03000300C9C9C99F" + crlf + end_record + crlf,
                  {}},
        text_case{"blank_line_and_end_of_file_mark_after_the_end",
                  hello_record + crlf + end_record + crlf + crlf + "\x1A",
                  {}},
        text_case{"no_colon",
                  hello_record + crlf + "X3000000C9C9C9A2" + crlf + end_record + crlf,
                  {"2: line starts with 'X', not ':': it is no record, yet vez3k copies all but its first 9 "
                   "and last 2 characters as data"}},
        text_case{"empty_line",
                  hello_record + crlf + crlf + end_record + crlf,
                  {"2: empty line where a record was expected: vez3k then takes part of the next record's "
                   "prefix as data"}},
        text_case{"not_a_hexadecimal_digit",
                  ":03000000C9CGC9A2" + crlf + end_record + crlf,
                  {"1: 'G' in column 13 is not a hexadecimal digit (0-9, A-F)"}},
        text_case{"trailing_blank",
                  hello_record + " " + crlf + end_record + crlf,
                  {"1: ' ' in column 18 is not a hexadecimal digit (0-9, A-F)"}},
        text_case{"lower_case_data_digits",
                  ":03000000c9c9c9a2" + crlf + ":03000300c9C9C99F" + crlf + ":00000001ff" + crlf,
                  {"1: lower-case hexadecimal digit 'c' in column 10 (and on 1 more line): the calculator "
                   "reads only 0-9 and A-F as digits; write the digits in upper case"}},
        text_case{
            "lower_case_checksum_reaches_no_program", ":03000000C9C9C9a2" + crlf + end_record + crlf, {}},
        text_case{"too_short",
                  ":00000000" + crlf + hello_record + crlf + end_record + crlf,
                  {"1: record of 8 digits after ':' is too short: a record has at least 10, for the byte "
                   "count, the address, the type and the checksum"}},
        text_case{"odd_digit_count",
                  ":03000000C9C9C9A" + crlf + end_record + crlf,
                  {"1: record has an odd number of digits after ':' (15): every byte takes two"}},
        text_case{"byte_count_disagrees",
                  ":04000000C9C9C9A2" + crlf + end_record + crlf,
                  {"1: byte count 04 says 4 data bytes, but the record holds 3"}},
        text_case{"wrong_checksum",
                  ":03000000C9C9C9A3" + crlf + end_record + crlf,
                  {"1: record checksum is A3, expected A2"}},
        text_case{
            "other_record_type",
            ":020000040000FA" + crlf + hello_record + crlf + end_record + crlf,
            {"1: record type 04 (extended linear address) is neither data (00) nor end (01): its digits "
             "are copied into the program as data"}},
        text_case{"end_record_with_data",
                  hello_record + crlf + ":01000001AA54" + crlf,
                  {"2: end record holds 1 data byte: its digits are copied into the program as data; an end "
                   "record reads :00000001FF"}},
        text_case{"gap_between_records",
                  hello_record + crlf + ":01000500C931" + crlf + end_record + crlf,
                  {"2: load address 0005 does not follow on from the previous data record (expected 0003): a "
                   "gap of 2 bytes, yet its data is placed right after the previous record's"}},
        text_case{
            "overlapping_records",
            hello_record + crlf + ":01000100C935" + crlf + end_record + crlf,
            {"2: load address 0001 does not follow on from the previous data record (expected 0003): an "
             "overlap of 2 bytes, yet its data is placed right after the previous record's"}},
        text_case{"wrong_checksum_is_no_gap_for_the_next_record",
                  ":03000000C9C9C9A3" + crlf + ":03000300C9C9C99F" + crlf + end_record + crlf,
                  {"1: record checksum is A3, expected A2"}},
        text_case{
            "line_feed_line_ends",
            hello_record + "\n:03000300C9C9C99F\n" + end_record + "\n",
            {"1: lines end in a line feed alone, not CR LF: vez3k then copies everything after the first "
             "9 characters, line feeds, prefixes and checksums included; " +
             line_end_fix}},
        text_case{"some_line_feed_line_ends",
                  hello_record + crlf + ":03000300C9C9C99F\n" + end_record + "\n",
                  {"2: line ends in a line feed alone, not CR LF (as does 1 more line): its checksum digits, "
                   "the line feed and the next line's prefix are copied as data; " +
                   line_end_fix}},
        text_case{
            "carriage_return_line_ends",
            hello_record + "\r" + end_record + "\r",
            {"1: line ends in a carriage return without a line feed: vez3k drops the 10 characters after "
             "it, here the next line's prefix and its first digit; convert the line ends to CR LF "
             "(mac2unix, then unix2dos)"}},
        text_case{"last_line_without_line_end",
                  hello_record + crlf + end_record,
                  {"2: last line has no line end: its last two characters 'FF' stay in the program; end it "
                   "with CR LF"}},
        text_case{"no_end_record",
                  hello_record + crlf,
                  {"1: no end record (:00000001FF) after the last line: the object text may have been cut "
                   "short"}},
        text_case{"lines_after_the_end_record",
                  hello_record + crlf + end_record + crlf + hello_record + crlf + end_record + crlf,
                  {"3: line after the end record (and 1 more): vez3k copies it into the program as data; the "
                   "end record (:00000001FF) must be the last line"}},
        text_case{"no_data",
                  end_record + crlf,
                  {"the object text holds no data: the program holds only the AsmPrgm token"}},
        text_case{"empty_file", "", {"the object file is empty: the program holds only the AsmPrgm token"}},
        text_case{"binary",
                  std::string("\x7F"
                              "ELF\x02\x01\x01\x00\n\x00\x00\r\n:junk\r\n",
                              20),
                  {"1: byte 0x7F in column 1 is not text: the input does not look like object text; give the "
                   "object file that TASM writes (hexadecimal records), not a binary"}},
        text_case{"source_text",
                  "\tld a,1\r\n\tret\r\n",
                  {"1: byte 0x09 in column 1 is not text: the input does not look like object text; give the "
                   "object file that TASM writes (hexadecimal records), not a binary"}},
        text_case{"text_without_records",
                  "hello\r\nworld\r\n",
                  {"no line starts with ':': the input does not look like object text; give the object file "
                   "that TASM writes (hexadecimal records)"}},
        text_case{
            "two_causes_in_line_order",
            ":03000000C9C9C9A3\n:0300030xC9C9C99F\n" + end_record,
            {"1: lines end in a line feed alone, not CR LF: vez3k then copies everything after the first "
             "9 characters, line feeds, prefixes and checksums included; " +
                 line_end_fix,
             "1: record checksum is A3, expected A2",
             "2: 'x' in column 9 is not a hexadecimal digit (0-9, A-F)",
             "3: last line has no line end: its last two characters 'FF' stay in the program; end it "
             "with CR LF"}}),
    [](const testing::TestParamInfo<text_case>& info) { return info.param.label; });

TEST(object_text_check, shows_ten_warnings_about_lines_then_how_many_more)
{
    std::string text;
    for (int i = 0; i < 13; ++i) {
        text += ":03000000C9C9C9A3" + crlf;
    }
    text += end_record;
    const std::vector<std::string> warnings = check_text(text);
    ASSERT_EQ(warnings.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        const std::string expected_start = std::to_string(i + 1) + ": ";
        EXPECT_EQ(warnings[i].substr(0, expected_start.size()), expected_start);
    }
    // 13 checksums and the last line without its line end: 4 left out.
    EXPECT_EQ(warnings[10], "4 more warnings about lines of the object text left out");
}

TEST(object_text_check, judges_nothing_of_the_end_when_the_reader_stopped_early)
{
    // A read error after the first record: no end record, no data, and a
    // cut line are nothing to warn about, but what was read still counts.
    const std::string text = ":03000000C9C9C9A3\n:03000300C9C9C99F\n" + end_record + "\n";
    EXPECT_EQ(check_text(text, 25),
              (std::vector<std::string>{"1: lines end in a line feed alone, not CR LF: vez3k then copies "
                                        "everything after the first 9 characters, line feeds, prefixes and "
                                        "checksums included; " +
                                            line_end_fix,
                                        "1: record checksum is A3, expected A2"}));
    EXPECT_EQ(check_text("", 0), std::vector<std::string>{});
}

TEST(object_text_check, stops_with_the_reader_when_the_text_is_too_large)
{
    // Line feeds alone make every character body: this text holds far more
    // than a program can, and the reader stops at the first byte too many.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += ":0000000000\n";
    }
    memory_source input(text);
    object_text_check check;
    start_object_text_check(check);
    checked_source checked(input, check);
    program_body body;
    ASSERT_EQ(read_object_text(checked, body), read_outcome::too_large);
    finish_object_text_check(check, false);
    const std::vector<std::string> warnings = warnings_of(check);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].substr(0, 42), "1: lines end in a line feed alone, not CR ");
    EXPECT_LT(check.byte_count, text.size());
}

}  // namespace
