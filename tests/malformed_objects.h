// Small object texts with one mistake each, what the reader makes of them,
// and the warnings they must give: checked on bytes in memory, and again
// through the built tool.
#ifndef VEZ3K_TESTS_MALFORMED_OBJECTS_H
#define VEZ3K_TESTS_MALFORMED_OBJECTS_H

#include "labelled_case.h"
#include "object_records.h"
#include "tool_texts.h"

#include <string>
#include <vector>

struct malformed_object : labelled_case {
    std::string text;
    std::string body;  // as the reader builds it, after the tokens that open every body
    // "LINE: TEXT" for a warning about a line, "TEXT" for one about the text
    // as a whole.
    std::vector<std::string> warnings;
    // An empty first record takes back the last two of those tokens.
    bool tokens_taken_back = false;
};

namespace malformed {

inline const std::string hello_record = ":03000000C9C9C9A2";
inline const std::string next_record = ":03000300C9C9C99F";
inline const std::string not_object_text =
    "is not text: the input does not look like object text; give the object file that TASM writes "
    "(hexadecimal records), not a binary";

// The hello record, the next one and the end record, each with the line end
// given for it.
inline std::string three_records(const char* first_end, const char* next_end, const char* last_end)
{
    return hello_record + first_end + next_record + next_end + end_record + last_end;
}

}  // namespace malformed

// The whole body that the reader builds, tokens included.
inline std::string full_body(const malformed_object& c)
{
    return (c.tokens_taken_back ? token_prefix.substr(0, 1) : token_prefix) + c.body;
}

// Well-formed texts, and mistakes that reach no program: no warning at all.
inline const std::vector<malformed_object> quiet_objects = {
    {"well_formed", malformed::three_records("\r\n", "\r\n", "\r\n"), "C9C9C9C9C9C9", {}},
    {"empty_data_record_between_others",
     malformed::hello_record + "\r\n:0000000000\r\n" + malformed::next_record + "\r\n:00000001FF\r\n",
     "C9C9C9C9C9C9",
     {}},
    {"blank_line_and_end_of_file_mark_after_the_end",
     malformed::hello_record + "\r\n:00000001FF\r\n\r\n\x1A",
     "C9C9C9",
     {}},
    {"lower_case_checksum", ":03000000C9C9C9a2\r\n:00000001ff\r\n", "C9C9C9", {}},
    {"carriage_return_alone_at_the_very_end", malformed::hello_record + "\r\n:00000001FF\r", "C9C9C9", {}},
    // Line feeds alone end lines as CR LF does; digits are stored in upper
    // case; address and start records store nothing.
    {"line_feed_line_ends", malformed::three_records("\n", "\n", "\n"), "C9C9C9C9C9C9", {}},
    {"some_line_feed_line_ends", malformed::three_records("\r\n", "\n", "\r\n"), "C9C9C9C9C9C9", {}},
    {"lower_case_data_digits",
     ":03000000c9c9c9a2\r\n:03000300c9C9C99F\r\n:00000001ff\r\n",
     "C9C9C9C9C9C9",
     {}},
    {"extended_linear_address_first",
     ":020000040000FA\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "C9C9C9",
     {}},
    {"start_linear_address_before_the_end",
     malformed::hello_record + "\r\n:0400000500009D95C5\r\n:00000001FF\r\n",
     "C9C9C9",
     {}},
    {"extended_linear_address_past_64_kb",
     ":02FFFE00C9C96F\r\n:020000040001F9\r\n:01000000C936\r\n:00000001FF\r\n",
     "C9C9C9",
     {}},
    {"extended_segment_address_past_64_kb",
     ":02FFFE00C9C96F\n:020000021000EC\n:01000000C936\n:00000001FF\n",
     "C9C9C9",
     {}},
    {"address_record_after_the_end",
     malformed::hello_record + "\r\n:00000001FF\r\n:020000040000FA\r\n",
     "C9C9C9",
     {}},
};

inline const std::vector<malformed_object> malformed_objects = {
    {"no_colon",
     malformed::hello_record + "\r\nX03000000C9C9C9A2\r\n:00000001FF\r\n",
     "C9C9C9C9C9C9",
     {"2: line starts with 'X', not ':': it is no record, yet vez3k copies all but its first 9 and last 2 "
      "characters as data"}},
    {"empty_line",
     malformed::hello_record + "\r\n\r\n:00000001FF\r\n",
     "C9C9C901",
     {"2: empty line where a record was expected: vez3k then takes part of the next record's prefix as "
      "data"}},
    {"not_a_hexadecimal_digit",
     ":03000000C9CGC9A2\r\n:00000001FF\r\n",
     "C9CGC9",
     {"1: 'G' in column 13 is not a hexadecimal digit (0-9, A-F)"}},
    {"trailing_blank",
     malformed::hello_record + " \r\n:00000001FF\r\n",
     "C9C9C9A",
     {"1: ' ' in column 18 is not a hexadecimal digit (0-9, A-F)"}},
    {"too_short",
     ":00000000\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: record of 8 digits after ':' is too short: a record has at least 10, for the byte count, the "
      "address, the type and the checksum"},
     true},
    {"odd_digit_count",
     ":03000000C9C9C9A\r\n:00000001FF\r\n",
     "C9C9C",
     {"1: record has an odd number of digits after ':' (15): every byte takes two"}},
    {"byte_count_disagrees",
     ":04000000C9C9C9A2\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: byte count 04 says 4 data bytes, but the record holds 3"}},
    {"wrong_checksum",
     ":03000000C9C9C9A3\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: record checksum is A3, expected A2"}},
    {"other_record_type",
     ":0100000600F9\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "00C9C9C9",
     {"1: record type 06 (no type of record) is neither data (00) nor end (01): its digits are copied into "
      "the program as data"}},
    {"extended_address_with_a_wrong_checksum",
     ":020000040000FB\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: record checksum is FB, expected FA"}},
    {"gap_after_an_extended_linear_address",
     malformed::hello_record + "\r\n:020000040001F9\r\n:01000300C933\r\n:00000001FF\r\n",
     "C9C9C9C9",
     {"3: load address 10003 does not follow on from the previous data record (expected 0003): a gap of "
      "65536 "
      "bytes, yet its data is placed right after the previous record's"}},
    {"end_record_with_data",
     malformed::hello_record + "\r\n:01000001AA54\r\n",
     "C9C9C9AA",
     {"2: end record holds 1 data byte: its digits are copied into the program as data; an end record reads "
      ":00000001FF"}},
    {"gap_between_records",
     malformed::hello_record + "\r\n:01000500C931\r\n:00000001FF\r\n",
     "C9C9C9C9",
     {"2: load address 0005 does not follow on from the previous data record (expected 0003): a gap of 2 "
      "bytes, yet its data is placed right after the previous record's"}},
    {"overlapping_records",
     malformed::hello_record + "\r\n:01000100C935\r\n:00000001FF\r\n",
     "C9C9C9C9",
     {"2: load address 0001 does not follow on from the previous data record (expected 0003): an overlap of "
      "2 bytes, yet its data is placed right after the previous record's"}},
    {"wrong_checksum_is_no_gap_for_the_next_record",
     ":03000000C9C9C9A3\r\n" + malformed::next_record + "\r\n:00000001FF\r\n",
     "C9C9C9C9C9C9",
     {"1: record checksum is A3, expected A2"}},
    {"carriage_return_line_ends",
     malformed::hello_record + "\r:00000001FF\r",
     "C9C9C",
     {"1: line ends in a carriage return without a line feed: vez3k drops the 10 characters after it, here "
      "the next line's prefix and its first digit; convert the line ends to CR LF (mac2unix, then "
      "unix2dos)"}},
    {"last_line_without_line_end",
     malformed::hello_record + "\r\n:00000001FF",
     "C9C9C9FF",
     {"2: last line has no line end: its last two characters 'FF' stay in the program; end it with CR LF"}},
    {"no_end_record",
     malformed::hello_record + "\r\n",
     "C9C9C9",
     {"1: no end record (:00000001FF) after the last line: the object text may have been cut short"}},
    {"lines_after_the_end_record",
     malformed::hello_record + "\r\n:00000001FF\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "C9C9C9C9C9C9",
     {"3: line after the end record (and 1 more): vez3k copies it into the program as data; the end record "
      "(:00000001FF) must be the last line"}},
    {"no_data",
     ":00000001FF\r\n",
     "",
     {"the object text holds no data: the program holds only the AsmPrgm token"}},
    {"empty_file", "", "", {"the object file is empty: the program holds only the AsmPrgm token"}},
    {"binary",
     std::string("\x7F"
                 "ELF\x02\x01\x01\x00\n\x00\x00\r\n:junk\r\n",
                 20),
     "",
     {"1: byte 0x7F in column 1 " + malformed::not_object_text}},
    {"source_text",
     "\tld a,1\r\n\tret\r\n",
     "\tr",
     {"1: byte 0x09 in column 1 " + malformed::not_object_text}},
    {"text_without_records",
     "hello\r\nworld\r\n",
     "r",
     {"no line starts with ':': the input does not look like object text; give the object file that TASM "
      "writes (hexadecimal records)"}},
    // The edges of the checksum and of the last data byte before it.
    {"checksum_one_below",
     ":03000000C9C9C9A1\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: record checksum is A1, expected A2"}},
    {"checksum_that_wraps_around",
     malformed::hello_record + "\r\n:0000000100\r\n",
     "C9C9C9",
     {"2: record checksum is 00, expected FF"}},
    {"wrong_digit_in_the_last_data_byte",
     ":03000000C9C9C8A2\r\n:00000001FF\r\n",
     "C9C9C8",
     {"1: record checksum is A2, expected A3"}},
    {"not_a_hexadecimal_digit_in_the_last_data_byte",
     ":03000000C9C9CGA2\r\n:00000001FF\r\n",
     "C9C9CG",
     {"1: 'G' in column 15 is not a hexadecimal digit (0-9, A-F)"}},
    {"not_a_hexadecimal_digit_in_the_checksum",
     ":03000000C9C9C9AG\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: 'G' in column 17 is not a hexadecimal digit (0-9, A-F)"}},
    {"damaged_record_is_no_gap_for_the_next_record",
     malformed::hello_record + "\r\n:03000300C9CGC99F\r\n:03000600C9C9C99C\r\n:00000001FF\r\n",
     "C9C9C9C9CGC9C9C9C9",
     {"2: 'G' in column 13 is not a hexadecimal digit (0-9, A-F)"}},
    {"empty_line_among_line_feeds",
     malformed::hello_record + "\n\n:00000001FF\n",
     "C9C9C91",
     {"2: empty line where a record was expected: vez3k then takes part of the next record's prefix as "
      "data"}},
    // What the warnings name is what reaches the program.
    {"end_record_alone_with_a_line_feed",
     ":00000001FF\n",
     "",
     {"the object text holds no data: the program holds only the AsmPrgm token"}},
    {"end_record_alone_without_line_end",
     ":00000001FF",
     "FF",
     {"1: last line has no line end: its last two characters 'FF' stay in the program; end it with CR LF"}},
    {"comment_before_the_end_record",
     ";comment here\r\n:00000001FF\r\n",
     "hE",
     {"1: line starts with ';', not ':': it is no record, yet vez3k copies all but its first 9 and last 2 "
      "characters as data"}},
    {"one_character_after_the_prefix_without_line_end",
     ":00000001F",
     "F",
     {"1: last line has no line end: its last character 'F' stays in the program; end it with CR LF",
      "1: no end record (:00000001FF) after the last line: the object text may have been cut short",
      "1: record of 9 digits after ':' is too short: a record has at least 10, for the byte count, the "
      "address, the type and the checksum"}},
    {"last_line_after_a_lone_carriage_return",
     malformed::hello_record + "\r:00000001FF",
     "C9C9C9F",
     {"1: line ends in a carriage return without a line feed: vez3k drops the 10 characters after it, here "
      "the next line's prefix and its first digit; convert the line ends to CR LF (mac2unix, then "
      "unix2dos)",
      "2: last line has no line end: its last character 'F' stays in the program; end it with CR LF"}},
    {"lower_case_last_line_without_line_end",
     malformed::hello_record + "\r\n:00000001ff",
     "C9C9C9FF",
     {"2: last line has no line end: its last two characters 'FF' stay in the program; end it with CR LF"}},
    {"causes_in_line_order",
     ":03000000C9C9C9A3\n:0300030xC9C9C99F\n:00000001FF",
     "C9C9C9C9C9C9FF",
     {"1: record checksum is A3, expected A2", "2: 'x' in column 9 is not a hexadecimal digit (0-9, A-F)",
      "3: last line has no line end: its last two characters 'FF' stay in the program; end it with CR LF"}},
};

#endif
