#include "object_text_check.h"

#include "code_size_check.h"
#include "compiled_form.h"
#include "hex_digits.h"

namespace {

// Byte count, two address bytes, type and checksum.
constexpr unsigned long long record_overhead_bytes = 5;
constexpr unsigned char data_record = 0x00;
constexpr unsigned char end_record = 0x01;
constexpr unsigned char dos_end_of_file_mark = 0x1A;
constexpr unsigned char extended_segment_address = 0x02;
constexpr unsigned char extended_linear_address = 0x04;
constexpr unsigned segment_shift = 4;
constexpr unsigned upper_half_shift = 16;

// What a binary packed without an address gets: code placed there was
// assembled for where it runs, as far as the text can tell.
constexpr std::uint32_t no_given_address = 0x0000;

// What leaves a record that --compiled cannot decode into bytes.
constexpr bool spoils_decoding(object_text_fault fault)
{
    return fault == object_text_fault::no_colon || fault == object_text_fault::not_hex_digit ||
           fault == object_text_fault::too_short || fault == object_text_fault::odd_digit_count ||
           fault == object_text_fault::count_mismatch;
}

}  // namespace

void object_text_check::note(spread_fault& fault, unsigned long long column, unsigned char character)
{
    if (fault.first_line == 0) {
        fault.first_line = line_;
        fault.column = column;
        fault.character = character;
    }
    ++fault.lines;
}

void object_text_check::keep_finding(const object_text_finding& finding)
{
    if (record_finding_count_ < line_warning_limit) {
        records_[record_finding_count_] = finding;
    }
    ++record_finding_count_;
    if (undecodable_.line == 0 && spoils_decoding(finding.fault)) {
        undecodable_ = finding;
    }
}

void object_text_check::warn(object_text_fault fault, unsigned long long value, unsigned long long expected)
{
    keep_finding(object_text_finding{fault, line_, 0, value, expected, 0, {}, 0});
}

void object_text_check::warn_about_character(object_text_fault fault, unsigned long long column,
                                             unsigned char character)
{
    keep_finding(object_text_finding{fault, line_, column, 0, 0, 0, {character}, 1});
}

void object_text_check::record_decoding::take_digit(unsigned value)
{
    if (!high_nibble_pending) {
        high_nibble = value;
        high_nibble_pending = true;
        return;
    }
    high_nibble_pending = false;
    const auto byte = static_cast<unsigned char>((high_nibble << 4) | value);
    if (decoded_bytes < sizeof record_head) {
        record_head[decoded_bytes] = byte;
    }
    ++decoded_bytes;
    sum += byte;
    last_byte = byte;
}

inline void object_text_check::take_back(int count)
{
    if (count == 0) {
        return;
    }
    line_takes_back_ = true;
    body_length_ = body_length_ >= static_cast<unsigned long long>(count) ? body_length_ - count : 0;
    if (body_length_ < asm_program_prefix_length) {
        prefix_intact_ = false;
    }
}

// The reader's steps for a byte of the line being read.
inline void object_text_check::follow_reader(unsigned char byte)
{
    if (reader_.dropping()) {
        reader_.drop(&byte, 1);
    } else if (ends_line(byte)) {
        take_back(reader_.end_line());
    } else if (reader_.storing()) {
        ++stored_on_line_;
        ++body_length_;
    }
}

// The same for bytes of which none ends a line.
inline void object_text_check::follow_reader(const unsigned char* bytes, std::size_t count)
{
    const std::size_t dropped = reader_.dropping() ? reader_.drop(bytes, count) : 0;
    if (reader_.storing()) {
        stored_on_line_ += count - dropped;
        body_length_ += count - dropped;
    }
}

inline void object_text_check::reset_line()
{
    column_ = 0;
    stored_on_line_ = 0;
    line_takes_back_ = false;
    first_character_ = 0;
    non_blank_ = false;
    non_hex_column_ = 0;
    non_text_column_ = 0;
    decoding_ = record_decoding{};
}

void object_text_check::take_character(unsigned char character)
{
    ++column_;
    non_blank_ = non_blank_ || !is_blank(character);
    // A tab is text, as in any editor's file: it is no sign of a binary.
    if (!is_text(character) && !is_blank(character) && non_text_column_ == 0) {
        non_text_column_ = column_;
        non_text_byte_ = character;
    }
    if (column_ == 1) {
        first_character_ = character;
        return;
    }
    if (first_character_ != ':' || non_hex_column_ != 0) {
        return;
    }
    if (!is_hex_digit(character)) {
        non_hex_column_ = column_;
        non_hex_character_ = character;
        return;
    }
    decoding_.take_digit(digit_value(character));
}

// Where the next data record should load. Without address records, the
// addresses are 16 bits and wrap around.
inline std::uint32_t object_text_check::next_data_address() const
{
    return next_address_ & (extended_addresses_ ? 0xFFFFFFFFu : 0xFFFFu);
}

inline void object_text_check::place_record(std::uint32_t address, unsigned long long data_bytes,
                                            bool checksum_right)
{
    // A wrong checksum leaves the address in doubt: the records after it are
    // measured as if it were right where it should be.
    const std::uint32_t start = checksum_right || !next_address_known_ ? address : next_address_;
    next_address_ = start + static_cast<std::uint32_t>(data_bytes);
    next_address_known_ = true;
}

// A record whose digits are all hexadecimal, judged field by field; one
// finding at most, for the first field that is wrong.
inline void object_text_check::check_fields()
{
    const unsigned long long digits = column_ - 1;
    if (digits < 2 * record_overhead_bytes) {
        warn(object_text_fault::too_short, digits, 2 * record_overhead_bytes);
        next_address_known_ = false;
        return;
    }
    if (digits % 2 != 0) {
        warn(object_text_fault::odd_digit_count, digits);
        next_address_known_ = false;
        return;
    }
    const record_decoding& record = decoding_;
    const unsigned count = record.record_head[0];
    const unsigned long long data_bytes = digits / 2 - record_overhead_bytes;
    if (count != data_bytes) {
        warn(object_text_fault::count_mismatch, count, data_bytes);
        next_address_known_ = false;
        return;
    }
    const auto offset = static_cast<std::uint16_t>((record.record_head[1] << 8) | record.record_head[2]);
    const unsigned char type = record.record_head[3];
    const unsigned expected_checksum = (0x100u - ((record.sum - record.last_byte) & 0xFFu)) & 0xFFu;
    const bool checksum_right = expected_checksum == record.last_byte;

    const std::uint32_t address = address_base_ + offset;
    const std::uint32_t expected_address = next_data_address();
    const bool follows_on = !next_address_known_ || address == expected_address || !checksum_right;
    const bool gives_an_address = is_address_record(type, count, offset);
    if (type == data_record && data_bytes > 0) {
        if (!data_placed_) {
            check_placement(address, data_bytes);
        }
        place_record(address, data_bytes, checksum_right);
    } else if ((type == extended_segment_address || type == extended_linear_address) && gives_an_address) {
        if (checksum_right) {
            const std::uint32_t value = (record.record_head[4] << 8) | record.record_head[5];
            extended_addresses_ = true;
            address_base_ =
                type == extended_linear_address ? value << upper_half_shift : value << segment_shift;
        } else {
            // Where the records after it lie is in doubt: the next one is
            // measured afresh.
            next_address_known_ = false;
        }
    }
    if (type == end_record) {
        end_record_seen_ = true;
    }
    if (!checksum_right) {
        warn(object_text_fault::bad_checksum, record.last_byte, expected_checksum);
    } else if (type == end_record && data_bytes > 0) {
        warn(object_text_fault::end_with_data, data_bytes);
    } else if (is_address_record_type(type) && !gives_an_address) {
        warn(object_text_fault::not_an_address_record, type, address_record_length(type));
    } else if (type != data_record && type != end_record && !is_address_record_type(type)) {
        warn(object_text_fault::other_type, type);
    } else if (type == data_record && data_bytes > 0 && !follows_on) {
        warn(object_text_fault::address_gap, address, expected_address);
    }
}

// The first data record must load where the calculator runs the program, or
// where a binary without an address gets it, or two bytes before the first
// with a compiled program's header there.
void object_text_check::check_placement(std::uint32_t address, unsigned long long data_bytes)
{
    data_placed_ = true;
    const record_decoding& record = decoding_;
    const bool header = data_bytes >= 2 && is_compiled_header(record.record_head[4], record.record_head[5]);
    if (address != program_load_address && address != no_given_address &&
        !(address == compiled_header_address && header)) {
        warn(object_text_fault::placed_elsewhere, address);
    }
}

inline void object_text_check::check_record()
{
    if (first_character_ != ':') {
        warn_about_character(object_text_fault::no_colon, 1, first_character_);
        return;
    }
    any_record_ = true;
    // Data that reaches the program: an address record's stays out of it.
    const unsigned long long digits = column_ - 1;
    const bool type_known = decoding_.decoded_bytes >= 4;
    const record_decoding& head = decoding_;
    if (digits > 2 * record_overhead_bytes &&
        !(type_known && is_address_record(head.record_head[3], head.record_head[0],
                                          (head.record_head[1] << 8) | head.record_head[2]))) {
        any_data_ = true;
    }
    if (non_hex_column_ != 0) {
        warn_about_character(object_text_fault::not_hex_digit, non_hex_column_, non_hex_character_);
        // Its length is in doubt: the record after it is measured afresh.
        next_address_known_ = false;
        return;
    }
    check_fields();
}

void object_text_check::end_line(line_end ending)
{
    if (end_record_seen_) {
        // Bytes after the end record that the reader drops (an empty line,
        // DOS's end-of-file mark, an address record) do no harm.
        if (stored_on_line_ > 0 || line_takes_back_) {
            note(after_end_);
        }
    } else if (non_blank_) {
        // DOS's end-of-file mark as the input's last byte is no sign of a
        // binary.
        const bool end_of_file_mark =
            ending == line_end::none && non_text_byte_ == dos_end_of_file_mark && non_text_column_ == column_;
        if (non_text_column_ != 0 && !end_of_file_mark) {
            note(not_text_, non_text_column_, non_text_byte_);
        }
        // A line cut short by the reader stopping early is no record to judge,
        // nor is the end-of-file mark.
        if ((ending != line_end::none || read_to_end_) && !(end_of_file_mark && column_ == 1)) {
            check_record();
        }
    }
    if (column_ > 0 || ending != line_end::none) {
        last_line_with_text_ = line_;
    }
    reset_line();
    ++line_;
}

void object_text_check::check_byte(unsigned char byte)
{
    ++byte_count_;
    if (mark_place_ >= 0) {
        if (byte == byte_order_mark[mark_place_]) {
            follow_reader(byte);
            mark_place_ =
                mark_place_ + 1 == byte_order_mark_length ? byte_order_mark_skipped : mark_place_ + 1;
            return;
        }
        // Part of a mark is no mark: its bytes are the line's first.
        const int begun = mark_place_;
        mark_place_ = -1;
        for (int i = 0; i < begun; ++i) {
            take_character(byte_order_mark[i]);
        }
    }
    if (carriage_return_pending_) {
        carriage_return_pending_ = false;
        if (byte == '\n') {
            follow_reader(byte);
            end_line(line_end::crlf);
            return;
        }
        end_line(line_end::lone_carriage_return);
    }
    follow_reader(byte);
    if (byte == '\r') {
        carriage_return_pending_ = true;
    } else if (byte == '\n') {
        end_line(line_end::line_feed);
    } else {
        take_character(byte);
    }
}

// A data record that loads its data right after the record before, with
// its checksum right, once the first data record has been placed and
// before the end record: end_line() would find nothing in it, and only
// these of the check's fields change. line: from its colon; pairs: those of
// its digits; length: its bytes with the line end.
inline bool object_text_check::pass_plain_record(const unsigned char* line, const digit_pairs& pairs,
                                                 std::size_t length)
{
    if (!data_placed_ || end_record_seen_ || pairs.count < digit_pairs_first_bytes) {
        return false;
    }
    const auto count = static_cast<unsigned char>(pairs.first_bytes);
    const auto offset =
        static_cast<std::uint16_t>((pairs.first_bytes >> 8 & 0xFFu) << 8 | (pairs.first_bytes >> 16 & 0xFFu));
    const auto type = static_cast<unsigned char>(pairs.first_bytes >> 24);
    const std::size_t data_bytes = pairs.count - record_overhead_bytes;
    const std::uint32_t address = address_base_ + offset;
    // The bytes of a record with its checksum right add up to a multiple of 256.
    if (type != data_record || count != data_bytes || (pairs.sum & 0xFFu) != 0 ||
        (next_address_known_ && address != next_data_address())) {
        return false;
    }
    // The reader drops what is left of a prefix and stores the rest, and the
    // line end takes back the checksum's digits. The prefix it drops starts
    // here unless a line shorter than a prefix came before: it takes its
    // bytes by position.
    const std::size_t digits_end = 1 + 2 * pairs.count;
    const std::size_t dropped = reader_.drop(line, digits_end);
    body_length_ += reader_.storing() ? digits_end - dropped - checksum_digit_count : 0;
    reader_.end_line();
    next_address_ = address + static_cast<std::uint32_t>(data_bytes);
    next_address_known_ = true;
    any_record_ = true;
    any_data_ = true;
    byte_count_ += length;
    last_line_with_text_ = line_;
    ++line_;
    return true;
}

// A record's line, all of it in these bytes from its colon on: its prefix,
// digits that are all hexadecimal, an even count of them, and its line end
// (a carriage return alone where the byte after it shows it): most lines of
// an object text. check_byte's steps for the whole line, taken at once.
// Returns the bytes it took, with the line end: 0 where the line is for
// check_byte.
inline std::size_t object_text_check::check_record_line(const unsigned char* line, std::size_t count)
{
    const digit_pairs pairs = sum_digit_pairs(line + 1, count - 1);
    const std::size_t digits_end = 1 + 2 * pairs.count;
    if (digits_end < record_prefix_length || digits_end >= count) {
        return 0;
    }
    line_end ending = line_end::line_feed;
    std::size_t length = digits_end + 1;
    if (line[digits_end] == '\r') {
        if (digits_end + 1 == count) {
            return 0;
        }
        ending = line[digits_end + 1] == '\n' ? line_end::crlf : line_end::lone_carriage_return;
        length = ending == line_end::crlf ? digits_end + 2 : digits_end + 1;
    } else if (line[digits_end] != '\n') {
        return 0;
    }
    if (pass_plain_record(line, pairs, length)) {
        return length;
    }
    record_decoding& decoding = decoding_;
    decoding.decoded_bytes = pairs.count;
    for (std::size_t i = 0; i < sizeof decoding.record_head && i < pairs.count; ++i) {
        decoding.record_head[i] = static_cast<unsigned char>(byte_spelled(line + 1 + 2 * i));
    }
    decoding.sum = pairs.sum;
    decoding.last_byte = static_cast<unsigned char>(byte_spelled(line + digits_end - 2));
    first_character_ = ':';
    non_blank_ = true;
    column_ = digits_end;
    byte_count_ += length;
    follow_reader(line, digits_end);
    for (std::size_t at = digits_end; at < length; ++at) {
        follow_reader(line[at]);
    }
    end_line(ending);
    return length;
}

inline bool object_text_check::starts_record(unsigned char byte) const
{
    return column_ == 0 && !carriage_return_pending_ && byte == ':';
}

bool object_text_check::body_is_prefix_alone() const
{
    return prefix_intact_ && body_length_ == asm_program_prefix_length;
}

void object_text_check::check_bytes(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    for (; at < count && mark_place_ >= 0; ++at) {
        check_byte(bytes[at]);
    }
    while (at < count) {
        if (carriage_return_pending_ && bytes[at] == ':') {
            // A carriage return alone ended the line before this record's.
            carriage_return_pending_ = false;
            end_line(line_end::lone_carriage_return);
        }
        if (starts_record(bytes[at])) {
            const std::size_t taken = check_record_line(bytes + at, count - at);
            if (taken > 0) {
                at += taken;
                continue;
            }
        }
        check_byte(bytes[at]);
        ++at;
    }
}

void object_text_check::finish(bool read_to_end)
{
    read_to_end_ = read_to_end;
    // The end of the input ends the last line for the reader too.
    if (!carriage_return_pending_) {
        take_back(reader_.end_input(stored_on_line_));
    }
    if (carriage_return_pending_) {
        // Nothing follows it for the reader to drop.
        carriage_return_pending_ = false;
        end_line(line_end::carriage_return_at_end);
    } else if (column_ > 0) {
        end_line(line_end::none);
    }
    finished_ = true;
}
