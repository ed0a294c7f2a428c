// Small object texts with one mistake each, what the reader makes of them,
// and the warnings they must give: checked on bytes in memory, and again
// through the built tool.
#ifndef VEZ3K_TESTS_MALFORMED_OBJECTS_H
#define VEZ3K_TESTS_MALFORMED_OBJECTS_H

#include "labelled_case.h"
#include "object_records.h"
#include "tool_texts.h"

#include <cstddef>
#include <string>
#include <vector>

struct malformed_object : labelled_case {
    std::string text;
    std::string body;  // as the reader builds it, after the tokens that open every body
    // "LINE: TEXT" for a warning about a line, "TEXT" for one about the text
    // as a whole.
    std::vector<std::string> warnings;
    // An empty first record removes the last two of those tokens.
    bool tokens_removed = false;
    // Of an input that holds no program: which of the warnings is the
    // reason the run gives for it.
    std::size_t reason_at = 0;
};

namespace malformed {

inline const std::string hello_record = ":03000000C9C9C9A2";
inline const std::string next_record = ":03000300C9C9C99F";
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
    return (c.tokens_removed ? token_prefix.substr(0, 1) : token_prefix) + c.body;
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
    // Text pasted from a page is often indented: blanks and tabs before a
    // record are no part of it, on every line or on one.
    {"every_record_indented",
     "  " + malformed::hello_record + "\r\n\t" + malformed::next_record + "\r\n \t:00000001FF\r\n",
     "C9C9C9C9C9C9",
     {}},
    {"one_record_indented",
     malformed::three_records("\r\n", "\r\n", "\r\n").insert(19, "    "),
     "C9C9C9C9C9C9",
     {}},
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
    // What the reader mends: a byte-order mark, line ends of a carriage
    // return alone, an unended last line, empty lines and lines of blanks.
    {"byte_order_mark",
     "\xEF\xBB\xBF" + malformed::three_records("\r\n", "\r\n", "\r\n"),
     "C9C9C9C9C9C9",
     {}},
    {"carriage_return_line_ends", malformed::three_records("\r", "\r", "\r"), "C9C9C9C9C9C9", {}},
    {"carriage_return_line_ends_without_the_last",
     malformed::three_records("\r", "\r", ""),
     "C9C9C9C9C9C9",
     {}},
    {"last_line_without_line_end", malformed::three_records("\r\n", "\r\n", ""), "C9C9C9C9C9C9", {}},
    {"lower_case_last_line_without_line_end", malformed::hello_record + "\r\n:00000001ff", "C9C9C9", {}},
    {"empty_lines",
     "\r\n" + malformed::three_records("\r\n\r\n", "\n\n\r\n", "\r\n\r\n\r\n"),
     "C9C9C9C9C9C9",
     {}},
    {"carriage_returns_before_a_line_feed",
     malformed::three_records("\r\r\n", "\r\r\r\n", "\r\n"),
     "C9C9C9C9C9C9",
     {}},
    {"empty_line_ended_by_a_carriage_return_before_a_record",
     malformed::three_records("\n\r", "\r\n\r", "\r\n"),
     "C9C9C9C9C9C9",
     {}},
    {"lines_of_blanks",
     malformed::three_records("\r\n  \r\n", "\n\t \t\n", "\r\n            \r\n"),
     "C9C9C9C9C9C9",
     {}},
    {"empty_lines_after_the_end_record",
     malformed::three_records("\r\n", "\r\n", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n"),
     "C9C9C9C9C9C9",
     {}},
    {"address_record_after_the_end",
     malformed::hello_record + "\r\n:00000001FF\r\n:020000040000FA\r\n",
     "C9C9C9",
     {}},
    // Empty records store no data: the first data record is the one at
    // 9D95h, so its BB 6D is code, no header to leave out. The first line
    // is read byte by byte, the second at once.
    {"empty_records_at_0000h_before_code_at_9d95h",
     ":0000000000\r\n:0000000000\r\n:059D9500BB6DC93E0199\r\n:00000001FF\r\n",
     "BB6DC93E01",
     {}},
};

inline const std::vector<malformed_object> malformed_objects = {
    {"no_colon",
     malformed::hello_record + "\r\nX03000000C9C9C9A2\r\n:00000001FF\r\n",
     "C9C9C9C9C9C9",
     {"2: " + no_colon_warning("X")}},
    {"not_a_hexadecimal_digit",
     ":03000000C9CGC9A2\r\n:00000001FF\r\n",
     "C9CGC9",
     {"1: " + not_hex_digit_warning("G", 13)}},
    // A damaged first record whose address can be read still says where
    // the program loads: the record after it is not taken for the first.
    {"damaged_first_record_at_9d95h",
     ":039D9500C9CGC970\r\n:039D9800C9C9C96D\r\n:00000001FF\r\n",
     "C9CGC9C9C9C9",
     {"1: " + not_hex_digit_warning("G", 13)}},
    {"damaged_first_record_at_4000h",
     ":03400000C9CGC962\r\n:039D9800C9C9C96D\r\n:00000001FF\r\n",
     "C9CGC9C9C9C9",
     {"1: " + not_hex_digit_warning("G", 13), "1: " + placed_elsewhere_warning("4000")}},
    // Columns count as the editor shows them, blanks before the record too.
    {"not_a_hexadecimal_digit_in_an_indented_record",
     "  :03000000C9CGC9A2\r\n:00000001FF\r\n",
     "C9CGC9",
     {"1: " + not_hex_digit_warning("G", 15)}},
    {"trailing_blank",
     malformed::hello_record + " \r\n:00000001FF\r\n",
     "C9C9C9A",
     {"1: " + not_hex_digit_warning(" ", 18)}},
    {"too_short",
     ":00000000\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: " + too_short_warning(8)},
     true},
    {"odd_digit_count",
     ":03000000C9C9C9A\r\n:00000001FF\r\n",
     "C9C9C",
     {"1: " + odd_digit_count_warning(15)}},
    {"byte_count_disagrees",
     ":04000000C9C9C9A2\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: " + count_mismatch_warning(4, 3)}},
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
    // Records with nothing to say, each taken at once, then one that is
    // wrong: its line is counted through them, and through line ends of a
    // carriage return alone.
    {"wrong_checksum_after_records_ended_by_carriage_returns_alone",
     malformed::hello_record + "\r" + malformed::next_record + "\r:03000600C9C9C99C\r:03000900C9C9C998\r" +
         end_record + "\r",
     "C9C9C9C9C9C9C9C9C9C9C9C9",
     {"4: record checksum is 98, expected 99"}},
    {"wrong_checksum_is_no_gap_for_the_next_record",
     ":03000000C9C9C9A3\r\n" + malformed::next_record + "\r\n:00000001FF\r\n",
     "C9C9C9C9C9C9",
     {"1: record checksum is A3, expected A2"}},
    {"no_end_record", malformed::hello_record + "\r\n", "C9C9C9", {"1: " + no_end_record_warning}},
    // DOS's end-of-file mark as the input's last byte is no sign of a
    // binary, nor a record: only the end record is missed, after its line.
    {"end_of_file_mark_as_the_last_byte",
     malformed::hello_record + "\r\n\x1A",
     "C9C9C9",
     {"2: " + no_end_record_warning}},
    {"lines_after_the_end_record",
     malformed::hello_record + "\r\n:00000001FF\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "C9C9C9C9C9C9",
     {"3: " + after_end_warning(1)}},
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
     {"1: " + not_hex_digit_warning("G", 15)}},
    {"not_a_hexadecimal_digit_in_the_checksum",
     ":03000000C9C9C9AG\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: " + not_hex_digit_warning("G", 17)}},
    {"damaged_record_is_no_gap_for_the_next_record",
     malformed::hello_record + "\r\n:03000300C9CGC99F\r\n:03000600C9C9C99C\r\n:00000001FF\r\n",
     "C9C9C9C9CGC9C9C9C9",
     {"2: " + not_hex_digit_warning("G", 13)}},
    // What the warnings name is what reaches the program.
    {"comment_before_the_end_record",
     ";comment here\r\n:00000001FF\r\n",
     "hE",
     {"1: " + no_colon_warning(";")}},
    {"causes_in_line_order",
     ":03000000C9C9C9A3\n:0300030xC9C9C99F\n:00000001FF",
     "C9C9C9C9C9C9",
     {"1: record checksum is A3, expected A2", "2: " + not_hex_digit_warning("x", 9)}},
    // A tab is text, no sign of a binary: after the checksum it is one more
    // character of the line.
    {"tab_after_the_checksum",
     ":03000000C9C9C9A2\t\r\n:00000001FF\r\n",
     "C9C9C9A",
     {"1: " + not_hex_digit_warning("\\t", 18)}},
    // The first data record placed where the calculator does not run it.
    {"placed_at_4000h",
     ":03400000C9C9C962\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: " + placed_elsewhere_warning("4000")}},
    {"placed_at_9d93h_without_the_header",
     ":039D9300C9C9C972\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: " + placed_elsewhere_warning("9D93")}},
    // A record of one byte at 9D93h, its checksum damaged into the 6D of a
    // header: BB alone opens no header.
    {"one_byte_record_at_9d93h_with_a_checksum_of_6d",
     ":019D9300BB6D\r\n:00000001FF\r\n",
     "BB",
     {"1: record checksum is 6D, expected 14", "1: " + placed_elsewhere_warning("9D93")}},
    // The header is both bytes: BB with another byte, or 6D after another,
    // is code placed at 9D93h, and stays in the program.
    {"bb_00_at_9d93h_is_no_header",
     ":059D9300BB00C93E0108\r\n:00000001FF\r\n",
     "BB00C93E01",
     {"1: " + placed_elsewhere_warning("9D93")}},
    {"ba_6d_at_9d93h_is_no_header",
     ":059D9300BA6DC93E019C\r\n:00000001FF\r\n",
     "BA6DC93E01",
     {"1: " + placed_elsewhere_warning("9D93")}},
    // An extended linear address of 0001 puts code at 9D95h of the second
    // 64 KiB: the first data record loads at 19D95h.
    {"code_at_19d95h_through_an_extended_linear_address",
     ":020000040001F9\r\n:039D9500C93E01C3\r\n:00000001FF\r\n",
     "C93E01",
     {"2: " + placed_elsewhere_warning("19D95")}},
    // 16-bit addresses wrap around without address records: no overlap.
    {"records_that_wrap_past_ffffh",
     ":02FFFE00C9C96F\r\n:01000000C936\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: " + placed_elsewhere_warning("FFFE")}},
    {"extended_linear_address_past_64_kb",
     ":02FFFE00C9C96F\r\n:020000040001F9\r\n:01000000C936\r\n:00000001FF\r\n",
     "C9C9C9",
     {"1: " + placed_elsewhere_warning("FFFE")}},
    {"extended_segment_address_past_64_kb",
     ":02FFFE00C9C96F\n:020000021000EC\n:01000000C936\n:00000001FF\n",
     "C9C9C9",
     {"1: " + placed_elsewhere_warning("FFFE")}},
    // Records of the address types that are no address records are data.
    {"start_record_of_one_byte",
     ":01BA3F05728F\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "72C9C9C9",
     {"1: " + not_an_address_record_warning("05", 4)}},
    {"extended_linear_address_of_4_bytes",
     ":0400000400000000F8\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "00000000C9C9C9",
     {"1: " + not_an_address_record_warning("04", 2)}},
    {"extended_segment_address_at_an_address",
     ":020010021000DC\r\n" + malformed::hello_record + "\r\n:00000001FF\r\n",
     "1000C9C9C9",
     {"1: " + not_an_address_record_warning("02", 2)}},
};

// Inputs that hold no program (status 8), and why: the reason that the tool
// gives on standard error, as the check's report words it.
inline const std::vector<malformed_object> no_program_objects = {
    {"no_data", ":00000001FF\r\n", "", {no_data_warning}, false, 0},
    {"only_empty_records", ":0000000000\r\n:00000001FF\r\n", "", {no_data_warning}, false, 0},
    {"empty_file", "", "", {empty_input_reason}, false, 0},
    {"byte_order_mark_alone", "\xEF\xBB\xBF", "", {empty_input_reason}, false, 0},
    {"binary",
     std::string("\x7F"
                 "ELF\x02\x01\x01\x00\n\x00\x00\r\n:junk\r\n",
                 20),
     "",
     {"1: byte 0x7F in column 1 " + not_object_text_warning},
     false,
     0},
    {"source_text", "\tld a,1\r\n\tret\r\n", "r", {no_records_warning}, false, 0},
    {"text_without_records", "hello\r\nworld\r\n", "r", {no_records_warning}, false, 0},
    {"listing", "0001   9D95 C9         ret\r\n", "95 C9         r", {no_records_warning}, false, 0},
    {"end_record_alone_with_a_line_feed", ":00000001FF\n", "", {no_data_warning}, false, 0},
    {"end_record_alone_without_line_end", ":00000001FF", "", {no_data_warning}, false, 0},
    // An address record stores nothing: it is no data.
    {"address_record_and_end_record_alone",
     ":020000040000FA\r\n:00000001FF\r\n",
     "",
     {no_data_warning},
     false,
     0},
    // DOS's end-of-file mark is excused only as the input's last byte, where
    // it is the first byte of its line that is no text. A mark before
    // another byte, a mark whose line a line end closes (a carriage return
    // as the input's last byte among them), and any other byte there that is
    // no text are signs of a binary.
    {"two_end_of_file_marks_at_the_end",
     malformed::hello_record + "\r\n\x1A\x1A",
     "C9C9C9",
     {"2: byte 0x1A in column 1 " + not_object_text_warning},
     false,
     0},
    {"end_of_file_mark_before_a_line_end",
     malformed::hello_record + "\r\n\x1A\r\n",
     "C9C9C9",
     {"2: byte 0x1A in column 1 " + not_object_text_warning},
     false,
     0},
    {"end_of_file_mark_before_a_carriage_return_as_the_last_byte",
     malformed::hello_record + "\r\n\x1A\r",
     "C9C9C9",
     {"2: byte 0x1A in column 1 " + not_object_text_warning},
     false,
     0},
    {"nul_as_the_last_byte",
     malformed::hello_record + "\r\n" + std::string(1, '\0'),
     "C9C9C9",
     {"2: byte 0x00 in column 1 " + not_object_text_warning},
     false,
     0},
    {"one_character_after_the_prefix_without_line_end",
     ":00000001F",
     "",
     {"1: " + no_end_record_warning, "1: " + too_short_warning(9), no_data_warning},
     false,
     2},
    // What follows the end record is looked at as any line is: a byte that
    // is no text there too.
    {"line_holding_a_nul_after_the_end_record",
     malformed::hello_record + "\r\n:00000001FF\r\n" + std::string(1, '\0') + "\r\n",
     "C9C9C9",
     {"3: byte 0x00 in column 1 " + not_object_text_warning},
     false,
     0},
    {"end_of_file_marks_after_the_end_record",
     malformed::hello_record + "\r\n:00000001FF\r\n" + std::string(40, '\x1A'),
     "C9C9C9" + std::string(29, '\x1A'),
     {"3: byte 0x1A in column 1 " + not_object_text_warning},
     false,
     0},
};

#endif
