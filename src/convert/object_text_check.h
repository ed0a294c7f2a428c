// Judges the lines of object text as the record parser finds them, and tells
// where the text is not the record text that the reader's fixed positions
// rely on. The reader's result never depends on it: the check is only told
// what the parser found. Fixed fields only: no heap, no exceptions, whatever
// the input.
#ifndef VEZ3K_CONVERT_OBJECT_TEXT_CHECK_H
#define VEZ3K_CONVERT_OBJECT_TEXT_CHECK_H

#include "object_text_syntax.h"
#include "parsed_line.h"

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
    // Each line in order, then the text as a whole.
    void line_parsed(const parsed_line& line);
    void text_parsed(const parsed_text& text);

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
    // Whether the first data record loads in the first 64 KiB, where an
    // extended address record has not moved it; true before any.
    bool first_data_on_first_page() const { return first_data_on_first_page_; }
    // Whether the first data record loads at D1A881h, where the TI-84 Plus
    // CE runs its programs: a CE program, which the run warns about as
    // such, not as code placed elsewhere.
    bool first_data_where_the_ce_loads() const { return first_data_where_the_ce_loads_; }
    // The first line after the end record that changes the program, or 0.
    unsigned long long first_line_after_end() const { return after_end_.first_line; }

    // How many bytes the check was told of.
    unsigned long long bytes_checked() const { return text_.bytes; }

private:
    // A fault that one cause gives many lines.
    struct spread_fault {
        unsigned long long first_line;  // 0 while not met
        unsigned long long column;
        unsigned long long lines;
        unsigned char character;
    };

    static void note(spread_fault& fault, unsigned long long line, unsigned long long column = 0,
                     unsigned char character = 0);
    void warn(const parsed_line& line, object_text_fault fault, unsigned long long value = 0,
              unsigned long long expected = 0);
    void warn_about_character(const parsed_line& line, object_text_fault fault, unsigned long long column,
                              unsigned char character);
    void keep_finding(const object_text_finding& finding);
    void check_placement(const parsed_line& line, std::uint32_t address, unsigned long long data_bytes);
    void place_damaged_record(const parsed_line& line, unsigned long long digits);
    void end_split_header(const parsed_line* next, std::uint32_t address);
    std::uint32_t next_data_address() const;
    void place_record(std::uint32_t address, unsigned long long data_bytes, bool checksum_right);
    void check_fields(const parsed_line& line);
    void check_record(const parsed_line& line);
    // No byte but a byte-order mark.
    bool holds_nothing() const
    {
        return text_.bytes ==
               static_cast<unsigned long long>(text_.byte_order_mark ? byte_order_mark_length : 0);
    }
    std::size_t list_text_faults(object_text_finding* found) const;

    parsed_text text_{};
    bool finished_ = false;
    unsigned long long last_line_with_text_ = 0;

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
    bool first_data_on_first_page_ = true;
    bool first_data_where_the_ce_loads_ = false;
    // The line of a first data record at 9D93h that holds BB alone, until
    // the next data record shows whether it opens a header.
    unsigned long long split_header_line_ = 0;

    object_text_finding records_[line_warning_limit] = {};
    unsigned long long record_finding_count_ = 0;
    object_text_finding undecodable_{};
    spread_fault after_end_{};
    spread_fault not_text_{};
};

#endif
