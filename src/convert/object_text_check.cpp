#include "object_text_check.h"

#include "object_reader.h"

namespace {

// After ':', the byte count (2 digits), the address (4) and the type (2).
constexpr unsigned long long data_digits_start = 8;
// Byte count, two address bytes, type and checksum.
constexpr unsigned long long record_overhead_bytes = 5;
constexpr unsigned char data_record = 0x00;
constexpr unsigned char end_record = 0x01;

enum class line_end { crlf, line_feed, lone_carriage_return, carriage_return_at_end, none };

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

void note(spread_fault& fault, unsigned long long line, unsigned long long column = 0,
          unsigned char character = 0)
{
    if (fault.first_line == 0) {
        fault.first_line = line;
        fault.column = column;
        fault.character = character;
    }
    ++fault.lines;
}

void warn(object_text_check& check, record_fault fault, unsigned long long column = 0,
          unsigned char character = 0, unsigned long long value = 0, unsigned long long expected = 0)
{
    if (check.record_warning_count < line_warning_limit) {
        check.records[check.record_warning_count] = {check.line, column, fault, character, value, expected};
    }
    ++check.record_warning_count;
}

void take_digit(record_decoding& decoding, unsigned value)
{
    if (!decoding.high_nibble_pending) {
        decoding.high_nibble = value;
        decoding.high_nibble_pending = true;
        return;
    }
    decoding.high_nibble_pending = false;
    const auto byte = static_cast<unsigned char>((decoding.high_nibble << 4) | value);
    if (decoding.decoded_bytes < sizeof decoding.record_head) {
        decoding.record_head[decoding.decoded_bytes] = byte;
    }
    ++decoding.decoded_bytes;
    decoding.sum += byte;
    decoding.last_byte = byte;
}

void reset_line(object_text_check& check)
{
    check.column = 0;
    check.line_reaches_reader = false;
    check.first_character = 0;
    check.last_characters[0] = check.last_characters[1] = 0;
    check.non_hex_column = 0;
    check.non_text_column = 0;
    check.lower_case_position = 0;
    check.decoding = record_decoding{};
}

void take_character(object_text_check& check, unsigned char character)
{
    ++check.column;
    check.last_characters[0] = check.last_characters[1];
    check.last_characters[1] = character;
    const unsigned char kind = kinds.kind[character];
    if ((kind & text_bit) == 0 && check.non_text_column == 0) {
        check.non_text_column = check.column;
        check.non_text_byte = character;
    }
    if (check.column == 1) {
        check.first_character = character;
        return;
    }
    if (check.first_character != ':' || check.non_hex_column != 0) {
        return;
    }
    if ((kind & hex_digit_bit) == 0) {
        check.non_hex_column = check.column;
        check.non_hex_character = character;
        return;
    }
    if ((kind & lower_case_bit) != 0 && check.lower_case_position == 0 &&
        check.column - 2 >= data_digits_start) {
        check.lower_case_position = check.column - 2;
        check.lower_case_digit = character;
    }
    take_digit(check.decoding, kind & digit_value_bits);
}

// A record whose digits are all hexadecimal, judged field by field; one
// warning at most, for the first field that is wrong.
void check_fields(object_text_check& check)
{
    const unsigned long long digits = check.column - 1;
    if (digits < 2 * record_overhead_bytes) {
        warn(check, record_fault::too_short, 0, 0, digits);
        return;
    }
    if (digits % 2 != 0) {
        warn(check, record_fault::odd_digit_count, 0, 0, digits);
        return;
    }
    const record_decoding& record = check.decoding;
    const unsigned count = record.record_head[0];
    const unsigned long long data_bytes = digits / 2 - record_overhead_bytes;
    if (count != data_bytes) {
        warn(check, record_fault::count_mismatch, 0, 0, count, data_bytes);
        return;
    }
    const auto address = static_cast<std::uint16_t>((record.record_head[1] << 8) | record.record_head[2]);
    const unsigned char type = record.record_head[3];
    const unsigned expected_checksum = (0x100u - ((record.sum - record.last_byte) & 0xFFu)) & 0xFFu;
    const bool checksum_right = expected_checksum == record.last_byte;

    bool follows_on = true;
    std::uint16_t expected_address = check.next_address;
    if (type == data_record && data_bytes > 0) {
        // A wrong checksum leaves the address in doubt: the records after it
        // are measured as if it were right where it should be.
        follows_on = !check.next_address_known || address == check.next_address || !checksum_right;
        const std::uint16_t start =
            checksum_right || !check.next_address_known ? address : check.next_address;
        check.next_address = static_cast<std::uint16_t>(start + data_bytes);
        check.next_address_known = true;
    }
    if (type == end_record) {
        check.end_record_seen = true;
    }
    if (!checksum_right) {
        warn(check, record_fault::bad_checksum, 0, 0, record.last_byte, expected_checksum);
    } else if (type == end_record && data_bytes > 0) {
        warn(check, record_fault::end_with_data, 0, 0, data_bytes);
    } else if (type != data_record && type != end_record) {
        warn(check, record_fault::other_type, 0, 0, type);
    } else if (!follows_on) {
        warn(check, record_fault::address_gap, 0, 0, address, expected_address);
    }
}

void check_record(object_text_check& check)
{
    if (check.column == 0) {
        warn(check, record_fault::empty_line);
        return;
    }
    if (check.first_character != ':') {
        warn(check, record_fault::no_colon, 1, check.first_character);
        return;
    }
    check.any_record = true;
    // Only the data digits reach the program; those of the prefix and of the
    // checksum are dropped, whatever their case.
    const unsigned long long digits = check.column - 1;
    if (digits > 2 * record_overhead_bytes) {
        check.any_data = true;
    }
    if (check.lower_case_position != 0 && check.lower_case_position + 2 < digits) {
        note(check.lower_case, check.line, check.lower_case_position + 2, check.lower_case_digit);
    }
    if (check.non_hex_column != 0) {
        warn(check, record_fault::not_hex_digit, check.non_hex_column, check.non_hex_character);
        return;
    }
    check_fields(check);
}

void end_line(object_text_check& check, line_end ending)
{
    if (check.end_record_seen) {
        // Bytes after the end record that the reader discards with its line
        // end (a blank line, DOS's end-of-file mark) do no harm.
        if (check.line_reaches_reader) {
            note(check.after_end, check.line);
        }
    } else {
        if (check.non_text_column != 0) {
            note(check.not_text, check.line, check.non_text_column, check.non_text_byte);
        }
        if (ending == line_end::crlf) {
            check.any_crlf = true;
        } else if (ending == line_end::line_feed) {
            note(check.line_feed_ends, check.line);
        } else if (ending == line_end::lone_carriage_return) {
            note(check.lone_carriage_returns, check.line);
        } else if (ending == line_end::none && check.line_reaches_reader) {
            check.no_line_end_line = check.line;
            check.no_line_end_length = check.column;
            check.no_line_end_characters[0] = check.last_characters[0];
            check.no_line_end_characters[1] = check.last_characters[1];
        }
        // A line cut short by the reader stopping early is no record to judge.
        if (ending != line_end::none || check.read_to_end) {
            check_record(check);
        }
    }
    if (check.column > 0 || ending != line_end::none) {
        check.last_line_with_text = check.line;
    }
    reset_line(check);
    ++check.line;
}

void check_byte(object_text_check& check, unsigned char byte)
{
    // The reader's own steps, to know which bytes it keeps or acts on.
    const bool reaches_reader = check.reader_discarding == 0;
    if (!reaches_reader) {
        --check.reader_discarding;
    } else if (byte == '\r') {
        check.reader_discarding = bytes_after_carriage_return;
    }
    ++check.byte_count;

    if (check.carriage_return_pending) {
        check.carriage_return_pending = false;
        if (byte == '\n') {
            check.line_reaches_reader = check.line_reaches_reader || reaches_reader;
            end_line(check, line_end::crlf);
            return;
        }
        end_line(check, line_end::lone_carriage_return);
    }
    check.line_reaches_reader = check.line_reaches_reader || reaches_reader;
    if (byte == '\r') {
        check.carriage_return_pending = true;
    } else if (byte == '\n') {
        end_line(check, line_end::line_feed);
    } else {
        take_character(check, byte);
    }
}

// Inside a record whose digits are hexadecimal so far, most bytes are more
// upper-case digits: check_byte's steps for them, with what they change held
// in locals (the bytes could alias the check's fields, which would otherwise
// be read again after every store). Returns how many bytes were such digits.
std::size_t check_digits(object_text_check& check, const unsigned char* bytes, std::size_t count)
{
    int discarding = check.reader_discarding;
    bool reaches_reader = check.line_reaches_reader;
    record_decoding decoding = check.decoding;
    std::size_t taken = 0;
    for (; taken < count; ++taken) {
        const unsigned char kind = kinds.kind[bytes[taken]];
        if ((kind & (hex_digit_bit | lower_case_bit)) != hex_digit_bit) {
            break;
        }
        if (discarding > 0) {
            --discarding;
        } else {
            reaches_reader = true;
        }
        take_digit(decoding, kind & digit_value_bits);
    }
    if (taken == 0) {
        return 0;
    }
    check.reader_discarding = discarding;
    check.line_reaches_reader = reaches_reader;
    check.decoding = decoding;
    check.byte_count += taken;
    check.column += taken;
    check.last_characters[0] = taken >= 2 ? bytes[taken - 2] : check.last_characters[1];
    check.last_characters[1] = bytes[taken - 1];
    return taken;
}

bool within_digits(const object_text_check& check)
{
    return !check.carriage_return_pending && check.column >= 1 && check.first_character == ':' &&
           check.non_hex_column == 0;
}

}  // namespace

void start_object_text_check(object_text_check& check)
{
    check = object_text_check{};
    check.reader_discarding = record_prefix_length;
    check.line = 1;
}

void check_object_bytes(object_text_check& check, const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    while (at < count) {
        if (within_digits(check)) {
            at += check_digits(check, bytes + at, count - at);
            if (at == count) {
                break;
            }
        }
        check_byte(check, bytes[at]);
        ++at;
    }
}

void finish_object_text_check(object_text_check& check, bool read_to_end)
{
    check.read_to_end = read_to_end;
    if (check.carriage_return_pending) {
        // Nothing follows it for the reader to drop.
        check.carriage_return_pending = false;
        end_line(check, line_end::carriage_return_at_end);
    } else if (check.column > 0) {
        end_line(check, line_end::none);
    }
    check.finished = true;
}
