// Checks the object text as the reader reads it, in the same pass, and tells
// where it is not the record text that the reader's fixed positions rely on.
// The reader's result never depends on it: the check only sees the bytes
// (checked_source hands them over). Fixed fields only: no heap, no
// exceptions, whatever the input.
#ifndef VEZ3K_CONVERT_OBJECT_TEXT_CHECK_H
#define VEZ3K_CONVERT_OBJECT_TEXT_CHECK_H

#include <cstddef>
#include <cstdint>

// Warnings about single lines beyond this many are only counted.
constexpr std::size_t line_warning_limit = 10;

enum class record_fault : unsigned char {
    empty_line,
    no_colon,
    not_hex_digit,
    too_short,
    odd_digit_count,
    count_mismatch,
    bad_checksum,
    other_type,
    end_with_data,
    address_gap,
};

struct record_warning {
    unsigned long long line;
    unsigned long long column;
    record_fault fault;
    unsigned char character;
    unsigned long long value;
    unsigned long long expected;
};

// A fault that one cause gives many lines: warned about once, at its first
// line, with the count of the others.
struct spread_fault {
    unsigned long long first_line;  // 0 while not met
    unsigned long long column;
    unsigned long long lines;
    unsigned char character;
};

// A record's digits, two at a time, as its bytes.
struct record_decoding {
    bool high_nibble_pending;
    unsigned high_nibble;
    unsigned long long decoded_bytes;
    unsigned char record_head[4];  // byte count, address (high, low), type
    unsigned sum;
    unsigned char last_byte;
};

struct object_text_check {
    // How many more bytes the reader discards: it drops a record's prefix,
    // and the line feed and the next prefix after a carriage return.
    int reader_discarding;

    unsigned long long byte_count;
    unsigned long long line;    // the line being read, from 1
    unsigned long long column;  // its characters so far, line end left out
    unsigned long long last_line_with_text;
    bool carriage_return_pending;
    bool line_reaches_reader;  // a byte of this line is one the reader keeps or acts on

    // The line being read, as a record.
    unsigned char first_character;
    unsigned char last_characters[2];
    unsigned long long non_hex_column;  // 0: every digit so far is hexadecimal
    unsigned char non_hex_character;
    unsigned long long non_text_column;  // 0: text so far
    unsigned char non_text_byte;
    unsigned long long lower_case_position;  // among the digits after ':'; 0: none
    unsigned char lower_case_digit;
    record_decoding decoding;

    // Across lines.
    bool end_record_seen;
    bool any_record;
    bool any_data;
    bool any_crlf;
    bool next_address_known;
    std::uint16_t next_address;

    record_warning records[line_warning_limit];
    unsigned long long record_warning_count;
    spread_fault line_feed_ends;
    spread_fault lone_carriage_returns;
    spread_fault lower_case;
    spread_fault after_end;
    spread_fault not_text;
    unsigned long long no_line_end_line;  // 0: the last line has its line end
    unsigned char no_line_end_characters[2];
    unsigned long long no_line_end_length;

    bool finished;
    bool read_to_end;
};

void start_object_text_check(object_text_check& check);
// The next bytes of the text, in the order read.
void check_object_bytes(object_text_check& check, const unsigned char* bytes, std::size_t count);
// read_to_end: false when the reader stopped early; what comes only from the
// end of the text (a missing end record, say) is then not judged.
void finish_object_text_check(object_text_check& check, bool read_to_end);

#endif
