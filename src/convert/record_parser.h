// The one pass over object text: it fills the program body by the reader's
// fixed positions and says, for each line, what the line holds as a record
// and what the reader stored or removed of it. The object text check judges
// those lines; nothing else reads the text.
//
// The reader's steps: at the start of a line it skips a byte-order mark (at
// the start of the input only), empty lines, lines of blanks and the blanks
// before a record; then it drops the record's 9-character prefix, whatever its bytes are, and stores
// the bytes up to the next line end (digits a to f in upper case, the only
// case the calculator reads), unless the prefix it dropped is an address
// record's. A line end removes the two checksum digits it stored last; so
// does the end of the input, of an unended last line.
#ifndef VEZ3K_CONVERT_RECORD_PARSER_H
#define VEZ3K_CONVERT_RECORD_PARSER_H

#include "object_text_check.h"
#include "object_text_syntax.h"
#include "parsed_line.h"
#include "program.h"

#include <cstddef>
#include <cstdint>

static_assert(checksum_digits_held == checksum_digit_count,
              "the body holds a record's checksum digits past its capacity");

// With digit_case::as_given, digits a to f stay in lower case, for a body
// that is decoded next rather than written as it is.
enum class digit_case : unsigned char { upper, as_given };

class record_parser {
public:
    // Sets the body to the token prefix; check may be null. capacity: the
    // most the body keeps, its prefix included: an uncompiled program's,
    // or at most compiled_digits_capacity for one decoded next.
    record_parser(program_body& body, digit_case digits, object_text_check* check,
                  std::size_t capacity = program_body_capacity);

    // The next bytes of the text, in order. Once a byte does not fit in the
    // body, the check has heard of the text up to and with it, and the
    // rest is only counted.
    void parse(const unsigned char* bytes, std::size_t count);
    // The end of the text, or of what was read of it.
    void finish(bool read_to_end);

    bool full() const { return full_; }
    // The load address of the first record whose data reached the body, or
    // no_address.
    std::uint32_t first_data_address() const { return first_data_address_; }
    static constexpr std::uint32_t no_address = ~std::uint32_t{0};
    // Once full: the most digits the body would have kept at any one line end.
    std::uint64_t most_digits() const { return most_length_ - asm_program_prefix_length; }

private:
    std::size_t parse_record_line(const unsigned char* bytes, std::size_t count);
    void parse_byte(unsigned char byte);
    void read_byte(unsigned char byte);
    void start_prefix(const unsigned char* taken, int count);
    void end_prefix();
    void store(unsigned char byte);
    void make_space_for_header();
    void end_stored_line(int removed);
    void remove_stored(int count);
    int removed_at_input_end() const;
    std::uint32_t load_address() const;
    void take_character(unsigned char character);
    void take_digit(unsigned value);
    void end_line(line_ending ending);
    void stop_listening(bool read_to_end);

    program_body& body_;
    bool upper_case_;
    object_text_check* check_;  // null once it has heard of the whole text

    // Where the reader is: at a line's start (where it skips a byte-order
    // mark, empty lines and blanks), dropping its prefix, or storing.
    bool line_start_ = true;
    int mark_matched_ = 0;  // of the byte-order mark; -1 once past it
    int dropping_ = record_prefix_length;
    bool storing_ = true;
    // The prefix dropped, whose bytes decide whether it is an address
    // record's, and what it stored after it.
    unsigned char prefix_[record_prefix_length] = {};
    std::uint64_t stored_after_prefix_ = 0;
    bool first_data_seen_ = false;
    std::uint32_t first_data_address_ = no_address;
    bool prefix_intact_ = true;  // the body's length has not fallen below the prefix
    bool full_ = false;
    // The body's space: four digits more where it starts with a compiled
    // program's header.
    std::size_t space_;
    bool header_looked_for_ = false;
    // The body's length as it would be without an end, once full, and the
    // most it kept at a line end.
    std::uint64_t counted_length_ = 0;
    std::uint64_t most_length_ = 0;

    // The line being read, as the check hears of it.
    parsed_line line_{};
    bool high_nibble_pending_ = false;
    unsigned high_nibble_ = 0;
    bool carriage_return_pending_ = false;
    unsigned long long byte_count_ = 0;
    // Of the byte-order mark, as the lines see it: the bytes of a whole mark
    // are none of the first line's; once past it, negative.
    int mark_place_ = 0;
    static constexpr int byte_order_mark_skipped = -2;
};

#endif
