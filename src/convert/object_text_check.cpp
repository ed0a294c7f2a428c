#include "object_text_check.h"

#include "calculator.h"
#include "object_text_syntax.h"

namespace {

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

void object_text_check::note(spread_fault& fault, unsigned long long line, unsigned long long column,
                             unsigned char character)
{
    if (fault.first_line == 0) {
        fault.first_line = line;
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

void object_text_check::warn(const parsed_line& line, object_text_fault fault, unsigned long long value,
                             unsigned long long expected)
{
    keep_finding(object_text_finding{fault, line.number, 0, value, expected, 0, {}, 0});
}

void object_text_check::warn_about_character(const parsed_line& line, object_text_fault fault,
                                             unsigned long long column, unsigned char character)
{
    keep_finding(object_text_finding{fault, line.number, column, 0, 0, 0, {character}, 1});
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

// A damaged data record whose load address can still be read is the first
// data record all the same: where the program loads is judged by it, not by
// the record after it.
inline void object_text_check::place_damaged_record(const parsed_line& line, unsigned long long digits)
{
    const record_bytes& record = line.record;
    if (data_placed_ || record.count < 4 || record.head[3] != data_record_type ||
        digits <= 2 * record_overhead_bytes) {
        return;
    }
    const auto offset = static_cast<std::uint16_t>((record.head[1] << 8) | record.head[2]);
    check_placement(line, address_base_ + offset, record.count >= 6 ? 2 : 0);
}

// A record whose digits are all hexadecimal, judged field by field; one
// finding at most, for the first field that is wrong.
inline void object_text_check::check_fields(const parsed_line& line)
{
    const unsigned long long digits = line.columns - line.first_column;
    if (digits < 2 * record_overhead_bytes) {
        warn(line, object_text_fault::too_short, digits, 2 * record_overhead_bytes);
        next_address_known_ = false;
        return;
    }
    if (digits % 2 != 0) {
        warn(line, object_text_fault::odd_digit_count, digits);
        place_damaged_record(line, digits);
        next_address_known_ = false;
        return;
    }
    const record_bytes& record = line.record;
    const unsigned count = record.head[0];
    const unsigned long long data_bytes = digits / 2 - record_overhead_bytes;
    if (count != data_bytes) {
        warn(line, object_text_fault::count_mismatch, count, data_bytes);
        place_damaged_record(line, digits);
        next_address_known_ = false;
        return;
    }
    const auto offset = static_cast<std::uint16_t>((record.head[1] << 8) | record.head[2]);
    const unsigned char type = record.head[3];
    const unsigned expected_checksum = (0x100u - ((record.sum - record.last) & 0xFFu)) & 0xFFu;
    const bool checksum_right = expected_checksum == record.last;

    const std::uint32_t address = address_base_ + offset;
    const std::uint32_t expected_address = next_data_address();
    const bool follows_on = !next_address_known_ || address == expected_address || !checksum_right;
    const bool gives_an_address = is_address_record(type, count, offset);
    if (type == data_record_type && data_bytes > 0) {
        if (!data_placed_) {
            check_placement(line, address, data_bytes);
        } else if (split_header_line_ != 0) {
            end_split_header(&line, address);
        }
        place_record(address, data_bytes, checksum_right);
    } else if ((type == extended_segment_address || type == extended_linear_address) && gives_an_address) {
        if (checksum_right) {
            const std::uint32_t value = static_cast<std::uint32_t>((record.head[4] << 8) | record.head[5]);
            extended_addresses_ = true;
            address_base_ =
                type == extended_linear_address ? value << upper_half_shift : value << segment_shift;
        } else {
            // Where the records after it lie is in doubt: the next one is
            // measured afresh.
            next_address_known_ = false;
        }
    }
    if (type == end_record_type) {
        end_record_seen_ = true;
    }
    if (!checksum_right) {
        warn(line, object_text_fault::bad_checksum, record.last, expected_checksum);
    } else if (type == end_record_type && data_bytes > 0) {
        warn(line, object_text_fault::end_with_data, data_bytes);
    } else if (is_address_record_type(type) && !gives_an_address) {
        warn(line, object_text_fault::not_an_address_record, type, address_record_length(type));
    } else if (type != data_record_type && type != end_record_type && !is_address_record_type(type)) {
        warn(line, object_text_fault::other_type, type);
    } else if (type == data_record_type && data_bytes > 0 && !follows_on) {
        warn(line, object_text_fault::address_gap, address, expected_address);
    }
}

// The first data record must load where the calculator runs the program, or
// where a binary without an address gets it, or two bytes before the first
// with a compiled program's header there.
void object_text_check::check_placement(const parsed_line& line, std::uint32_t address,
                                        unsigned long long data_bytes)
{
    data_placed_ = true;
    first_data_on_first_page_ = address <= 0xFFFF;
    first_data_where_the_ce_loads_ = address == ti84_plus_ce_load_address;
    const record_bytes& record = line.record;
    // Records of one byte each split the header: its second byte is the
    // next record's.
    if (address == compiled_header_address && data_bytes == 1 &&
        record.head[4] == compiled_program_prefix[0]) {
        split_header_line_ = line.number;
        return;
    }
    const bool header = data_bytes >= 2 && is_compiled_header(record.head[4], record.head[5]);
    if (address != program_load_address && address != no_given_address &&
        !(address == compiled_header_address && header) && !first_data_where_the_ce_loads_) {
        warn(line, object_text_fault::placed_elsewhere, address);
    }
}

// The data record after the first byte of a split header: the header's
// second byte, right after the first, or the first data record loads at
// 9D93h without a header.
void object_text_check::end_split_header(const parsed_line* next, std::uint32_t address)
{
    const bool header = next != nullptr && address == compiled_header_address + 1 &&
                        is_compiled_header(compiled_program_prefix[0], next->record.head[4]);
    if (!header) {
        keep_finding(object_text_finding{object_text_fault::placed_elsewhere,
                                         split_header_line_,
                                         0,
                                         compiled_header_address,
                                         0,
                                         0,
                                         {},
                                         0});
    }
    split_header_line_ = 0;
}

inline void object_text_check::check_record(const parsed_line& line)
{
    if (line.first_character != record_mark) {
        warn_about_character(line, object_text_fault::no_colon, line.first_column, line.first_character);
        return;
    }
    any_record_ = true;
    // Data that reaches the program: an address record's stays out of it.
    const unsigned long long digits = line.columns - line.first_column;
    const bool type_known = line.record.count >= 4;
    const unsigned char* head = line.record.head;
    if (digits > 2 * record_overhead_bytes &&
        !(type_known &&
          is_address_record(head[3], head[0], static_cast<unsigned>((head[1] << 8) | head[2])))) {
        any_data_ = true;
    }
    if (line.non_hex_column != 0) {
        warn_about_character(line, object_text_fault::not_hex_digit, line.non_hex_column,
                             line.non_hex_character);
        place_damaged_record(line, digits);
        // Its length is in doubt: the record after it is measured afresh.
        next_address_known_ = false;
        return;
    }
    check_fields(line);
}

void object_text_check::line_parsed(const parsed_line& line)
{
    // DOS's end-of-file mark as the input's last byte is no sign of a
    // binary; any other byte that is no text is, before the end record or
    // after it.
    const bool end_of_file_mark = line.ending == line_ending::none &&
                                  line.non_text_byte == dos_end_of_file_mark &&
                                  line.non_text_column == line.columns;
    if (line.non_blank && line.non_text_column != 0 && !end_of_file_mark) {
        note(not_text_, line.number, line.non_text_column, line.non_text_byte);
    }
    if (end_record_seen_) {
        // Bytes after the end record that the reader drops (an empty line,
        // DOS's end-of-file mark, an address record) do no harm.
        if (line.stored > 0 || line.removed) {
            note(after_end_, line.number);
        }
    } else if (line.non_blank) {
        // A line cut short by the reader stopping early is no record to judge,
        // nor is the end-of-file mark.
        if (!line.cut_short && !(end_of_file_mark && line.first_column == line.columns)) {
            check_record(line);
        }
    }
    if (line.columns > 0 || line.ending != line_ending::none) {
        last_line_with_text_ = line.number;
    }
}

void object_text_check::text_parsed(const parsed_text& text)
{
    if (split_header_line_ != 0) {
        end_split_header(nullptr, 0);
    }
    text_ = text;
    finished_ = true;
}

namespace {

// The lines after the end record and the missing end record besides the
// findings about records.
constexpr std::size_t most_text_faults = 2;

void add(object_text_findings& out, object_text_fault fault)
{
    out.found[out.count++] = object_text_finding{fault, 0, 0, 0, 0, 0, {}, 0};
}

// By line; at the same line, in the order found.
void sort_by_line(object_text_finding* found, std::size_t count)
{
    for (std::size_t i = 1; i < count; ++i) {
        const object_text_finding moved = found[i];
        std::size_t j = i;
        for (; j > 0 && found[j - 1].line > moved.line; --j) {
            found[j] = found[j - 1];
        }
        found[j] = moved;
    }
}

}  // namespace

// What spoils the whole text, each at its first line.
std::size_t object_text_check::list_text_faults(object_text_finding* found) const
{
    std::size_t count = 0;
    if (after_end_.first_line != 0) {
        found[count++] = object_text_finding{
            object_text_fault::after_end, after_end_.first_line, 0, 0, 0, after_end_.lines - 1, {}, 0};
    }
    if (text_.read_to_end && !end_record_seen_) {
        found[count++] =
            object_text_finding{object_text_fault::no_end_record, last_line_with_text_, 0, 0, 0, 0, {}, 0};
    }
    return count;
}

bool object_text_check::no_program(object_text_finding& why) const
{
    if (!finished_ || !text_.read_to_end) {
        return false;
    }
    why = object_text_finding{object_text_fault::not_text, 0, 0, 0, 0, 0, {}, 0};
    if (not_text_.first_line != 0) {
        why.line = not_text_.first_line;
        why.column = not_text_.column;
        why.characters[0] = not_text_.character;
        why.character_count = 1;
    } else if (holds_nothing()) {
        why.fault = object_text_fault::empty;
    } else if (!any_record_) {
        why.fault = object_text_fault::no_records;
    } else if (!any_data_ && text_.body_is_prefix_alone) {
        why.fault = object_text_fault::no_data;
    } else {
        return false;
    }
    return true;
}

void object_text_check::report(object_text_findings& out, bool leave_out_no_program) const
{
    out.count = 0;
    if (not_text_.first_line != 0) {
        if (leave_out_no_program) {
            return;
        }
        out.found[out.count++] = object_text_finding{object_text_fault::not_text,
                                                     not_text_.first_line,
                                                     not_text_.column,
                                                     0,
                                                     0,
                                                     0,
                                                     {not_text_.character},
                                                     1};
        return;
    }
    if (!finished_) {
        return;
    }
    if (text_.read_to_end && (holds_nothing() || !any_record_)) {
        if (!leave_out_no_program) {
            add(out, holds_nothing() ? object_text_fault::empty : object_text_fault::no_records);
        }
        return;
    }

    // What spoils the whole text comes first at its line, then what spoils
    // that one record.
    object_text_finding found[line_warning_limit + most_text_faults];
    std::size_t count = list_text_faults(found);
    const unsigned long long total = record_finding_count_ + count;
    const std::size_t stored = record_finding_count_ < line_warning_limit
                                   ? static_cast<std::size_t>(record_finding_count_)
                                   : line_warning_limit;
    for (std::size_t i = 0; i < stored; ++i) {
        found[count++] = records_[i];
    }
    sort_by_line(found, count);

    const std::size_t shown = count < line_warning_limit ? count : line_warning_limit;
    for (std::size_t i = 0; i < shown; ++i) {
        out.found[out.count++] = found[i];
    }
    if (total > shown) {
        add(out, object_text_fault::more_left_out);
        out.found[out.count - 1].value = total - shown;
    }
    if (text_.read_to_end && !any_data_ && text_.body_is_prefix_alone && !leave_out_no_program) {
        add(out, object_text_fault::no_data);
    }
}
