// Checks the object text as the reader reads it, in the same pass, and tells
// where it is not the record text that the reader's fixed positions rely on.
// The reader's result never depends on it: the check is only told the bytes
// the reader read. Fixed fields only: no heap, no
// exceptions, whatever the input.
#ifndef VEZ3K_CONVERT_OBJECT_TEXT_CHECK_H
#define VEZ3K_CONVERT_OBJECT_TEXT_CHECK_H

#include "hex_digits.h"
#include "object_reader.h"

#include <cstddef>
#include <cstdint>

// Findings about single lines beyond this many are only counted.
constexpr std::size_t line_warning_limit = 10;

// What the check can find: each the cause of one warning.
enum class object_text_fault : unsigned char {
    // In one record.
    no_colon,
    not_hex_digit,
    too_short,
    odd_digit_count,
    count_mismatch,
    bad_checksum,
    other_type,
    end_with_data,
    address_gap,
    not_an_address_record,
    placed_elsewhere,
    // In lines that one cause spoils: found once, at the first of them.
    after_end,
    // At the end of the text.
    no_end_record,
    // The text as a whole.
    not_text,
    empty,
    no_records,
    more_left_out,
    no_data,
};

struct object_text_finding {
    object_text_fault fault;
    unsigned long long line;    // 0: about the text as a whole
    unsigned long long column;  // of the character named
    // What the text holds and what it should: a digit count, a byte, an
    // address, the findings left out.
    unsigned long long value;
    unsigned long long expected;
    unsigned long long more_lines;  // other lines with the same fault
    unsigned char characters[2];    // the characters named, character_count of them
    unsigned char character_count;
};

// The most a check reports: line_warning_limit about lines, the one that
// counts those left out, and the one about a text that holds no data.
constexpr std::size_t object_text_finding_most = line_warning_limit + 2;

struct object_text_findings {
    object_text_finding found[object_text_finding_most];
    std::size_t count;
};

class object_text_check {
public:
    // The next bytes of the text, in the order read.
    void check_bytes(const unsigned char* bytes, std::size_t count);
    // read_to_end: false when the reader stopped early; what comes only from
    // the end of the text (a missing end record, say) is then not judged.
    void finish(bool read_to_end);

    // What a finished check reports, in the order a reader of compiler output
    // expects: by line, at most line_warning_limit about single lines, then
    // how many more were left out, then those about the text as a whole. One
    // cause, one finding: input that is no object text gets only that said.
    // leave_out_no_program: without what no_program() tells, which the run
    // then gives as its failure's reason.
    void report(object_text_findings& out, bool leave_out_no_program = false) const;
    // Why a finished check finds no program in the text, if the reader read
    // it to its end: true, with a finding of not_text, empty, no_records or
    // no_data in why.
    bool no_program(object_text_finding& why) const;
    // The first record whose digits cannot be decoded as bytes (no colon,
    // not hexadecimal, too short, an odd count, a byte count that
    // disagrees); line 0 when every record before the end record can be.
    const object_text_finding& first_undecodable() const { return undecodable_; }
    // The first line after the end record that changes the program, or 0.
    unsigned long long first_line_after_end() const { return after_end_.first_line; }

    // How many bytes the check was given.
    unsigned long long bytes_checked() const { return byte_count_; }

private:
    enum class line_end : unsigned char {
        crlf,
        line_feed,
        lone_carriage_return,
        carriage_return_at_end,
        none
    };

    // A fault that one cause gives many lines.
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
        // Byte count, address (high, low), type, and an address record's
        // two bytes of data.
        unsigned char record_head[6];
        unsigned sum;
        unsigned char last_byte;

        void take_digit(unsigned value);
    };

    void note(spread_fault& fault, unsigned long long column = 0, unsigned char character = 0);
    void warn(object_text_fault fault, unsigned long long value = 0, unsigned long long expected = 0);
    void warn_about_character(object_text_fault fault, unsigned long long column, unsigned char character);
    void keep_finding(const object_text_finding& finding);
    void check_placement(std::uint32_t address, unsigned long long data_bytes);
    void follow_reader(unsigned char byte);
    void follow_reader(const unsigned char* bytes, std::size_t count);
    void take_back(int count);
    void reset_line();
    void take_character(unsigned char character);
    std::uint32_t next_data_address() const;
    void place_record(std::uint32_t address, unsigned long long data_bytes, bool checksum_right);
    void check_fields();
    void check_record();
    void end_line(line_end ending);
    void check_byte(unsigned char byte);
    bool pass_plain_record(const unsigned char* line, const digit_pairs& pairs, std::size_t length);
    std::size_t check_record_line(const unsigned char* line, std::size_t count);
    bool starts_record(unsigned char byte) const;
    bool body_is_prefix_alone() const;
    // No byte but a byte-order mark.
    bool holds_nothing() const
    {
        return byte_count_ == static_cast<unsigned long long>(
                                  mark_place_ == byte_order_mark_skipped ? byte_order_mark_length : 0);
    }
    std::size_t list_text_faults(object_text_finding* found) const;

    // Where the reader is, and what it has made of the body so far: the check
    // follows it to know which bytes reach the program.
    reader_position reader_{};
    unsigned long long body_length_ = asm_program_prefix_length;
    bool prefix_intact_ = true;  // the body's length has not dropped below the prefix
    unsigned long long stored_on_line_ = 0;
    bool line_takes_back_ = false;

    unsigned long long byte_count_ = 0;
    unsigned long long line_ = 1;    // the line being read, from 1
    unsigned long long column_ = 0;  // its characters so far, line end left out
    unsigned long long last_line_with_text_ = 0;
    bool carriage_return_pending_ = false;
    // Of the byte-order mark the reader skips; once past it, negative.
    int mark_place_ = 0;
    static constexpr int byte_order_mark_skipped = -2;

    // The line being read, as a record.
    unsigned char first_character_ = 0;
    bool non_blank_ = false;                 // a line of blanks alone is empty
    unsigned long long non_hex_column_ = 0;  // 0: every digit so far is hexadecimal
    unsigned char non_hex_character_ = 0;
    unsigned long long non_text_column_ = 0;  // 0: text so far
    unsigned char non_text_byte_ = 0;
    record_decoding decoding_{};

    // Across lines.
    bool end_record_seen_ = false;
    bool any_record_ = false;
    bool any_data_ = false;
    // Where the next data record should start, as the extended address
    // records place the data records after them.
    bool next_address_known_ = false;
    std::uint32_t next_address_ = 0;
    std::uint32_t address_base_ = 0;
    bool extended_addresses_ = false;  // an extended address record was met
    bool data_placed_ = false;         // the first data record was met

    object_text_finding records_[line_warning_limit] = {};
    unsigned long long record_finding_count_ = 0;
    object_text_finding undecodable_{};
    spread_fault after_end_{};
    spread_fault not_text_{};

    bool finished_ = false;
    bool read_to_end_ = false;
};

#endif
