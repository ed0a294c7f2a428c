#include "record_parser.h"

#include "compiled_form.h"
#include "hex_digits.h"

#include <cstring>

namespace {

// The value of the hexadecimal digits from here, or -1 if one is none.
long field_value(const unsigned char* digits, int count)
{
    long value = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_hex_digit(digits[i])) {
            return -1;
        }
        value = value * 16 + static_cast<long>(digit_value(digits[i]));
    }
    return value;
}

// Whether a dropped prefix is a well-formed address or start record's: its
// type, its byte count and its address field, which only a colon can open.
bool is_address_prefix(const unsigned char* prefix)
{
    // Most records are data, which the type's last digit tells at once.
    const auto type_digit = static_cast<unsigned char>(prefix[record_type_offset + 1] - '0');
    if (type_digit < first_address_record_type || type_digit > last_address_record_type ||
        prefix[0] != record_mark || prefix[record_type_offset] != '0') {
        return false;
    }
    const long type = field_value(prefix + record_type_offset, 2);
    const long count = field_value(prefix + record_count_offset, 2);
    const long address = field_value(prefix + record_address_offset, 4);
    return type >= 0 && count >= 0 && address >= 0 &&
           is_address_record(static_cast<unsigned>(type), static_cast<unsigned>(count),
                             static_cast<unsigned>(address));
}

}  // namespace

record_parser::record_parser(program_body& body, digit_case digits, object_text_check* check,
                             std::size_t capacity)
    : body_(body),
      upper_case_(digits == digit_case::upper),
      check_(check),
      space_((capacity < compiled_digits_capacity ? capacity : compiled_digits_capacity) +
             checksum_digits_held)
{
    std::memcpy(body.bytes, asm_program_prefix, asm_program_prefix_length);
    body.length = asm_program_prefix_length;
    line_.number = 1;
}

// A compiled program's header before the code is left out once the input is
// read, so it does not count against the capacity: the body holds its four
// digits more. Looked for once, when the body first holds them.
inline void record_parser::make_space_for_header()
{
    if (header_looked_for_ || body_.length < asm_program_prefix_length + compiled_header_digits) {
        return;
    }
    header_looked_for_ = true;
    if (starts_with_compiled_header(body_.bytes, body_.length)) {
        space_ += compiled_header_digits;
    }
}

void record_parser::parse(const unsigned char* bytes, std::size_t count)
{
    std::size_t at = 0;
    while (at < count) {
        const std::size_t taken = parse_record_line(bytes + at, count - at);
        if (taken > 0) {
            at += taken;
            continue;
        }
        if (check_ != nullptr) {
            parse_byte(bytes[at]);
            if (full_) {
                stop_listening(false);
            }
        } else {
            read_byte(bytes[at]);
        }
        ++at;
    }
}

// Most lines are a whole record, from its colon to its line end, in the
// bytes at hand, after a line that ended as it should: their steps are taken
// at once, as parse_byte would take them one by one. Returns the bytes taken,
// with the line end; 0 where the line is for parse_byte.
std::size_t record_parser::parse_record_line(const unsigned char* bytes, std::size_t count)
{
    if (bytes[0] != record_mark || !line_start_ || mark_matched_ >= 0 ||
        (check_ != nullptr && (line_.columns != 0 || carriage_return_pending_ || mark_place_ >= 0))) {
        return 0;
    }
    const digit_pairs pairs = sum_digit_pairs(bytes + 1, count - 1);
    const std::size_t digits = 2 * pairs.count;
    const std::size_t digits_end = 1 + digits;
    if (digits_end < record_prefix_length || digits_end >= count) {
        return 0;
    }
    std::size_t length = digits_end + 1;
    line_ending ending = line_ending::line_feed;
    if (bytes[digits_end] == '\r') {
        // Whether a line feed follows shows only with the next byte.
        if (digits_end + 1 == count) {
            return 0;
        }
        ending = bytes[digits_end + 1] == '\n' ? line_ending::crlf : line_ending::lone_carriage_return;
        length = ending == line_ending::crlf ? digits_end + 2 : digits_end + 1;
    } else if (bytes[digits_end] != '\n') {
        return 0;
    }
    // The reader drops the prefix, stores the rest up to the line end, and
    // is at the start of the next line, having removed the checksum digits.
    const std::size_t stored = digits_end - record_prefix_length;
    const bool storing = !is_address_prefix(bytes);
    if (storing && !full_) {
        // A line that would fill the body goes byte by byte, to stop where
        // it does.
        if (stored > space_ - body_.length) {
            return 0;
        }
        copy_digits(body_.bytes + body_.length, bytes + record_prefix_length, stored, upper_case_);
        body_.length = static_cast<std::uint16_t>(body_.length + stored);
        make_space_for_header();
    } else if (storing) {
        counted_length_ += stored;
    }
    storing_ = storing;
    if (storing && !first_data_seen_ && stored > checksum_digit_count) {
        first_data_seen_ = true;
        first_data_address_ = static_cast<std::uint32_t>(field_value(bytes + record_address_offset, 4));
    }

    if (check_ != nullptr) {
        line_.columns = digits_end;
        line_.first_character = record_mark;
        line_.first_column = 1;
        line_.non_blank = true;
        line_.stored = storing ? stored : 0;
        record_bytes& record = line_.record;
        record.count = digits / 2;
        spell_head(bytes + 1, record.head);
        for (std::size_t i = 4; i < sizeof record.head && i < record.count; ++i) {
            record.head[i] = static_cast<unsigned char>(byte_spelled(bytes + 1 + 2 * i));
        }
        record.sum = pairs.sum;
        record.last = static_cast<unsigned char>(byte_spelled(bytes + digits_end - 2));
        byte_count_ += length;
    }
    remove_stored(storing ? checksum_digit_count : 0);
    if (check_ != nullptr) {
        end_line(ending);
    }
    return length;
}

// One byte as the lines see it, and as the reader does.
void record_parser::parse_byte(unsigned char byte)
{
    ++byte_count_;
    if (mark_place_ >= 0) {
        if (byte == byte_order_mark[mark_place_]) {
            read_byte(byte);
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
            read_byte(byte);
            end_line(line_ending::crlf);
            return;
        }
        end_line(line_ending::lone_carriage_return);
    }
    read_byte(byte);
    if (byte == '\r') {
        carriage_return_pending_ = true;
    } else if (byte == '\n') {
        end_line(line_ending::line_feed);
    } else {
        take_character(byte);
    }
}

// The reader's step for one byte.
void record_parser::read_byte(unsigned char byte)
{
    if (line_start_) {
        if (mark_matched_ >= 0) {
            if (byte == byte_order_mark[mark_matched_]) {
                mark_matched_ = mark_matched_ + 1 == byte_order_mark_length ? -1 : mark_matched_ + 1;
                return;
            }
            const int begun = mark_matched_;
            mark_matched_ = -1;
            if (begun > 0) {
                // Part of a mark is no mark: it is the start of the prefix,
                // and this byte is dropped with it.
                start_prefix(byte_order_mark, begun);
            }
        }
        if (line_start_) {
            // Line ends, and blanks before a record (text pasted from a
            // page is often indented), are never part of one.
            if (ends_line(byte) || is_blank(byte)) {
                return;
            }
            // The prefix starts here.
            line_start_ = false;
        }
    }
    if (dropping_ > 0) {
        prefix_[record_prefix_length - dropping_] = byte;
        if (--dropping_ == 0) {
            end_prefix();
        }
        return;
    }
    if (ends_line(byte)) {
        end_stored_line(storing_ ? checksum_digit_count : 0);
        return;
    }
    if (storing_) {
        store(byte);
    }
}

// The line's prefix begins with these bytes.
void record_parser::start_prefix(const unsigned char* taken, int count)
{
    line_start_ = false;
    dropping_ = record_prefix_length - count;
    std::memcpy(prefix_, taken, static_cast<std::size_t>(count));
    if (dropping_ == 0) {
        end_prefix();
    }
}

void record_parser::end_prefix()
{
    storing_ = !is_address_prefix(prefix_);
    stored_after_prefix_ = 0;
}

void record_parser::store(unsigned char byte)
{
    ++stored_after_prefix_;
    if (check_ != nullptr) {
        ++line_.stored;
    }
    if (full_) {
        ++counted_length_;
        return;
    }
    if (body_.length == space_) {
        // Past the space, it keeps more than the capacity even once its line
        // end removes the checksum digits.
        full_ = true;
        counted_length_ = space_ + 1;
        most_length_ = space_ - checksum_digits_held + 1;
        return;
    }
    body_.bytes[body_.length] = upper_case_ ? in_upper_case(byte) : byte;
    ++body_.length;
    make_space_for_header();
}

// A line end the reader meets after a prefix, or the end of the input: the
// next line starts, and the checksum digits go.
void record_parser::end_stored_line(int removed)
{
    line_start_ = true;
    dropping_ = record_prefix_length;
    // The first line that stored more than its checksum digits holds the
    // program's first data.
    if (!first_data_seen_ && stored_after_prefix_ > checksum_digit_count) {
        first_data_seen_ = true;
        first_data_address_ = load_address();
    }
    stored_after_prefix_ = 0;
    remove_stored(removed);
}

inline void record_parser::remove_stored(int count)
{
    const auto removed = static_cast<std::uint64_t>(count);
    if (full_) {
        counted_length_ = counted_length_ >= removed ? counted_length_ - removed : 0;
        most_length_ = counted_length_ > most_length_ ? counted_length_ : most_length_;
        return;
    }
    if (count == 0) {
        return;
    }
    if (check_ != nullptr) {
        line_.removed = true;
    }
    // An empty record right at the start cannot remove two bytes; it removes
    // what there is.
    body_.length = body_.length >= count ? static_cast<std::uint16_t>(body_.length - count) : 0;
    prefix_intact_ = prefix_intact_ && body_.length >= asm_program_prefix_length;
}

// What the end of the input removes of an unended last line: up to the
// checksum's two digits of what it stored.
int record_parser::removed_at_input_end() const
{
    if (line_start_ || dropping_ > 0 || !storing_) {
        return 0;
    }
    return stored_after_prefix_ < checksum_digit_count ? static_cast<int>(stored_after_prefix_)
                                                       : checksum_digit_count;
}

std::uint32_t record_parser::load_address() const
{
    const long address = field_value(prefix_ + record_address_offset, 4);
    return address >= 0 ? static_cast<std::uint32_t>(address) : no_address;
}

void record_parser::take_character(unsigned char character)
{
    parsed_line& line = line_;
    ++line.columns;
    line.non_blank = line.non_blank || !is_blank(character);
    // A tab is text, as in any editor's file: it is no sign of a binary.
    if (!is_text(character) && !is_blank(character) && line.non_text_column == 0) {
        line.non_text_column = line.columns;
        line.non_text_byte = character;
    }
    if (line.first_column == 0) {
        // Blanks before the first character are no part of a record.
        if (!is_blank(character)) {
            line.first_column = line.columns;
            line.first_character = character;
        }
        return;
    }
    if (line.first_character != record_mark || line.non_hex_column != 0) {
        return;
    }
    if (!is_hex_digit(character)) {
        line.non_hex_column = line.columns;
        line.non_hex_character = character;
        return;
    }
    take_digit(digit_value(character));
}

void record_parser::take_digit(unsigned value)
{
    if (!high_nibble_pending_) {
        high_nibble_ = value;
        high_nibble_pending_ = true;
        return;
    }
    high_nibble_pending_ = false;
    record_bytes& record = line_.record;
    const auto byte = static_cast<unsigned char>((high_nibble_ << 4) | value);
    if (record.count < sizeof record.head) {
        record.head[record.count] = byte;
    }
    ++record.count;
    record.sum += byte;
    record.last = byte;
}

inline void record_parser::end_line(line_ending ending)
{
    line_.ending = ending;
    check_->line_parsed(line_);
    const unsigned long long next = line_.number + 1;
    line_ = parsed_line{};
    line_.number = next;
    high_nibble_pending_ = false;
}

void record_parser::finish(bool read_to_end)
{
    const bool listening = check_ != nullptr;
    end_stored_line(removed_at_input_end());
    if (listening) {
        stop_listening(read_to_end);
    }
}

// The check hears of the last line and of the whole text: at the end of
// the text, or where reading stopped. What the end of the input removed of
// the last line is in it.
void record_parser::stop_listening(bool read_to_end)
{
    if (full_) {
        // Where the body filled up, the reader has gone no further.
        line_.removed = line_.removed || removed_at_input_end() > 0;
    }
    if (carriage_return_pending_) {
        // Nothing follows it for the reader to drop.
        carriage_return_pending_ = false;
        end_line(line_ending::carriage_return_at_end);
    } else if (line_.columns > 0) {
        line_.cut_short = !read_to_end;
        end_line(line_ending::none);
    }
    check_->text_parsed(parsed_text{byte_count_, mark_place_ == byte_order_mark_skipped, read_to_end,
                                    prefix_intact_ && body_.length == asm_program_prefix_length});
    check_ = nullptr;
}
