#include "object_text_check.h"

namespace {

// After ':', the byte count (2 digits), the address (4) and the type (2).
constexpr unsigned long long data_digits_start = 8;
// Byte count, two address bytes, type and checksum.
constexpr unsigned long long record_overhead_bytes = 5;
constexpr unsigned char data_record = 0x00;
constexpr unsigned char end_record = 0x01;

// What each byte is, looked up once per byte: the check runs on every byte
// the reader reads, so it must cost next to nothing.
constexpr unsigned char hex_digit_bit = 0x10;
constexpr unsigned char lower_case_bit = 0x20;
constexpr unsigned char text_bit = 0x40;
constexpr unsigned char digit_value_bits = 0x0F;

struct byte_kinds {
    unsigned char kind[256];
};

constexpr byte_kinds classify_bytes()
{
    byte_kinds kinds{};
    for (int byte = 0x20; byte <= 0x7E; ++byte) {
        kinds.kind[byte] = text_bit;
    }
    for (int digit = 0; digit < 10; ++digit) {
        kinds.kind['0' + digit] |= static_cast<unsigned char>(hex_digit_bit | digit);
    }
    for (int digit = 0; digit < 6; ++digit) {
        kinds.kind['A' + digit] |= static_cast<unsigned char>(hex_digit_bit | (10 + digit));
        kinds.kind['a' + digit] |= static_cast<unsigned char>(hex_digit_bit | lower_case_bit | (10 + digit));
    }
    return kinds;
}

constexpr byte_kinds kinds = classify_bytes();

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

void object_text_check::warn(object_text_fault fault, unsigned long long value, unsigned long long expected)
{
    if (record_finding_count_ < line_warning_limit) {
        records_[record_finding_count_] = object_text_finding{fault, line_, 0, value, expected, 0, {}, 0};
    }
    ++record_finding_count_;
}

void object_text_check::warn_about_character(object_text_fault fault, unsigned long long column,
                                             unsigned char character)
{
    if (record_finding_count_ < line_warning_limit) {
        records_[record_finding_count_] = object_text_finding{fault, line_, column, 0, 0, 0, {character}, 1};
    }
    ++record_finding_count_;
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

void object_text_check::reset_line()
{
    column_ = 0;
    line_reaches_reader_ = false;
    first_character_ = 0;
    last_characters_[0] = last_characters_[1] = 0;
    non_hex_column_ = 0;
    non_text_column_ = 0;
    lower_case_position_ = 0;
    decoding_ = record_decoding{};
}

void object_text_check::take_character(unsigned char character)
{
    ++column_;
    last_characters_[0] = last_characters_[1];
    last_characters_[1] = character;
    const unsigned char kind = kinds.kind[character];
    if ((kind & text_bit) == 0 && non_text_column_ == 0) {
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
    if ((kind & hex_digit_bit) == 0) {
        non_hex_column_ = column_;
        non_hex_character_ = character;
        return;
    }
    if ((kind & lower_case_bit) != 0 && lower_case_position_ == 0 && column_ - 2 >= data_digits_start) {
        lower_case_position_ = column_ - 2;
        lower_case_digit_ = character;
    }
    decoding_.take_digit(kind & digit_value_bits);
}

// A record whose digits are all hexadecimal, judged field by field; one
// finding at most, for the first field that is wrong.
void object_text_check::check_fields()
{
    const unsigned long long digits = column_ - 1;
    if (digits < 2 * record_overhead_bytes) {
        warn(object_text_fault::too_short, digits, 2 * record_overhead_bytes);
        return;
    }
    if (digits % 2 != 0) {
        warn(object_text_fault::odd_digit_count, digits);
        return;
    }
    const record_decoding& record = decoding_;
    const unsigned count = record.record_head[0];
    const unsigned long long data_bytes = digits / 2 - record_overhead_bytes;
    if (count != data_bytes) {
        warn(object_text_fault::count_mismatch, count, data_bytes);
        return;
    }
    const auto address = static_cast<std::uint16_t>((record.record_head[1] << 8) | record.record_head[2]);
    const unsigned char type = record.record_head[3];
    const unsigned expected_checksum = (0x100u - ((record.sum - record.last_byte) & 0xFFu)) & 0xFFu;
    const bool checksum_right = expected_checksum == record.last_byte;

    bool follows_on = true;
    std::uint16_t expected_address = next_address_;
    if (type == data_record && data_bytes > 0) {
        // A wrong checksum leaves the address in doubt: the records after it
        // are measured as if it were right where it should be.
        follows_on = !next_address_known_ || address == next_address_ || !checksum_right;
        const std::uint16_t start = checksum_right || !next_address_known_ ? address : next_address_;
        next_address_ = static_cast<std::uint16_t>(start + data_bytes);
        next_address_known_ = true;
    }
    if (type == end_record) {
        end_record_seen_ = true;
    }
    if (!checksum_right) {
        warn(object_text_fault::bad_checksum, record.last_byte, expected_checksum);
    } else if (type == end_record && data_bytes > 0) {
        warn(object_text_fault::end_with_data, data_bytes);
    } else if (type != data_record && type != end_record) {
        warn(object_text_fault::other_type, type);
    } else if (!follows_on) {
        warn(object_text_fault::address_gap, address, expected_address);
    }
}

void object_text_check::check_record()
{
    if (column_ == 0) {
        warn(object_text_fault::empty_line);
        return;
    }
    if (first_character_ != ':') {
        warn_about_character(object_text_fault::no_colon, 1, first_character_);
        return;
    }
    any_record_ = true;
    // Only the data digits reach the program; those of the prefix and of the
    // checksum are dropped, whatever their case.
    const unsigned long long digits = column_ - 1;
    if (digits > 2 * record_overhead_bytes) {
        any_data_ = true;
    }
    if (lower_case_position_ != 0 && lower_case_position_ + 2 < digits) {
        note(lower_case_, lower_case_position_ + 2, lower_case_digit_);
    }
    if (non_hex_column_ != 0) {
        warn_about_character(object_text_fault::not_hex_digit, non_hex_column_, non_hex_character_);
        return;
    }
    check_fields();
}

void object_text_check::end_line(line_end ending)
{
    if (end_record_seen_) {
        // Bytes after the end record that the reader discards with its line
        // end (a blank line, DOS's end-of-file mark) do no harm.
        if (line_reaches_reader_) {
            note(after_end_);
        }
    } else {
        if (non_text_column_ != 0) {
            note(not_text_, non_text_column_, non_text_byte_);
        }
        if (ending == line_end::crlf) {
            any_crlf_ = true;
        } else if (ending == line_end::line_feed) {
            note(line_feed_ends_);
        } else if (ending == line_end::lone_carriage_return) {
            note(lone_carriage_returns_);
        } else if (ending == line_end::none && line_reaches_reader_) {
            no_line_end_line_ = line_;
            no_line_end_length_ = column_;
            no_line_end_characters_[0] = last_characters_[0];
            no_line_end_characters_[1] = last_characters_[1];
        }
        // A line cut short by the reader stopping early is no record to judge.
        if (ending != line_end::none || read_to_end_) {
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
    const bool reaches_reader = take_reader_step(reader_, byte) != reader_step::drop;
    ++byte_count_;

    if (carriage_return_pending_) {
        carriage_return_pending_ = false;
        if (byte == '\n') {
            line_reaches_reader_ = line_reaches_reader_ || reaches_reader;
            end_line(line_end::crlf);
            return;
        }
        end_line(line_end::lone_carriage_return);
    }
    line_reaches_reader_ = line_reaches_reader_ || reaches_reader;
    if (byte == '\r') {
        carriage_return_pending_ = true;
    } else if (byte == '\n') {
        end_line(line_end::line_feed);
    } else {
        take_character(byte);
    }
}

// Inside a record whose digits are hexadecimal so far, most bytes are more
// upper-case digits: check_byte's steps for them, with what they change held
// in locals (the bytes could alias the check's fields, which would otherwise
// be read again after every store). Returns how many bytes were such digits.
std::size_t object_text_check::check_digits(const unsigned char* bytes, std::size_t count)
{
    reader_position reader = reader_;
    bool reaches_reader = line_reaches_reader_;
    record_decoding decoding = decoding_;
    std::size_t taken = 0;
    for (; taken < count; ++taken) {
        const unsigned char kind = kinds.kind[bytes[taken]];
        if ((kind & (hex_digit_bit | lower_case_bit)) != hex_digit_bit) {
            break;
        }
        if (take_reader_step(reader, bytes[taken]) != reader_step::drop) {
            reaches_reader = true;
        }
        decoding.take_digit(kind & digit_value_bits);
    }
    if (taken == 0) {
        return 0;
    }
    reader_ = reader;
    line_reaches_reader_ = reaches_reader;
    decoding_ = decoding;
    byte_count_ += taken;
    column_ += taken;
    last_characters_[0] = taken >= 2 ? bytes[taken - 2] : last_characters_[1];
    last_characters_[1] = bytes[taken - 1];
    return taken;
}

bool object_text_check::within_digits() const
{
    return !carriage_return_pending_ && column_ >= 1 && first_character_ == ':' && non_hex_column_ == 0;
}

void object_text_check::check_bytes(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    while (at < count) {
        if (within_digits()) {
            at += check_digits(bytes + at, count - at);
            if (at == count) {
                break;
            }
        }
        check_byte(bytes[at]);
        ++at;
    }
}

void object_text_check::finish(bool read_to_end)
{
    read_to_end_ = read_to_end;
    if (carriage_return_pending_) {
        // Nothing follows it for the reader to drop.
        carriage_return_pending_ = false;
        end_line(line_end::carriage_return_at_end);
    } else if (column_ > 0) {
        end_line(line_end::none);
    }
    finished_ = true;
}
