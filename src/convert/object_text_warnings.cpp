#include "object_text_warnings.h"

#include "escaped_text.h"

#include <cstdio>
#include <utility>

namespace {

enum class entry_kind : unsigned char {
    record,
    line_feed_ends,
    lone_carriage_returns,
    lower_case,
    after_end,
    no_line_end,
    no_end_record,
    not_text,
    empty,
    no_records,
    more,
    no_data,
};

struct entry {
    entry_kind kind;
    unsigned long long line;
    std::size_t record;  // for entry_kind::record, its place in check.records
};

// The spread faults, the last line and the missing end record besides the
// stored record warnings.
constexpr std::size_t most_text_faults = 6;

struct entry_list {
    entry entries[object_text_warning_most];
    std::size_t count;
    unsigned long long left_out;
};

void add(entry_list& list, entry_kind kind, unsigned long long line, std::size_t record = 0)
{
    list.entries[list.count++] = {kind, line, record};
}

// One cause, one warning: input that is no object text at all gets only
// that said, not a warning for each line that it spoils.
entry_list list_entries(const object_text_check& check)
{
    entry_list list{};
    if (check.not_text.first_line != 0) {
        add(list, entry_kind::not_text, check.not_text.first_line);
        return list;
    }
    if (!check.finished) {
        return list;
    }
    const bool whole = check.read_to_end;
    if (whole && check.byte_count == 0) {
        add(list, entry_kind::empty, 0);
        return list;
    }
    if (whole && !check.any_record) {
        add(list, entry_kind::no_records, 0);
        return list;
    }

    // What spoils the whole text comes first at its line, then what spoils
    // that one record.
    entry found[line_warning_limit + most_text_faults];
    std::size_t count = 0;
    const std::pair<const spread_fault*, entry_kind> spreads[] = {
        {&check.line_feed_ends, entry_kind::line_feed_ends},
        {&check.lone_carriage_returns, entry_kind::lone_carriage_returns},
        {&check.lower_case, entry_kind::lower_case},
        {&check.after_end, entry_kind::after_end},
    };
    for (const auto& spread : spreads) {
        if (spread.first->first_line != 0) {
            found[count++] = {spread.second, spread.first->first_line, 0};
        }
    }
    if (whole && check.no_line_end_line != 0) {
        found[count++] = {entry_kind::no_line_end, check.no_line_end_line, 0};
    }
    if (whole && !check.end_record_seen) {
        found[count++] = {entry_kind::no_end_record, check.last_line_with_text, 0};
    }
    const unsigned long long total = check.record_warning_count + count;
    const std::size_t stored =
        check.record_warning_count < line_warning_limit ? check.record_warning_count : line_warning_limit;
    for (std::size_t i = 0; i < stored; ++i) {
        found[count++] = {entry_kind::record, check.records[i].line, i};
    }

    // By line; at the same line, in the order found.
    for (std::size_t i = 1; i < count; ++i) {
        const entry moved = found[i];
        std::size_t j = i;
        for (; j > 0 && found[j - 1].line > moved.line; --j) {
            found[j] = found[j - 1];
        }
        found[j] = moved;
    }
    const std::size_t shown = count < line_warning_limit ? count : line_warning_limit;
    for (std::size_t i = 0; i < shown; ++i) {
        list.entries[list.count++] = found[i];
    }
    list.left_out = total - shown;
    if (list.left_out > 0) {
        add(list, entry_kind::more, 0);
    }
    if (whole && !check.any_data) {
        add(list, entry_kind::no_data, 0);
    }
    return list;
}

const char* plural(unsigned long long count, const char* one, const char* more)
{
    return count == 1 ? one : more;
}

const char* record_type_name(unsigned long long type)
{
    switch (type) {
    case 0x02:
        return "extended segment address";
    case 0x03:
        return "start segment address";
    case 0x04:
        return "extended linear address";
    case 0x05:
        return "start linear address";
    default:
        return "no type of record";
    }
}

// " (as do 3 more lines)", or nothing for a fault of one line.
void more_lines(const spread_fault& fault, const char* form_one, const char* form_more, char* out,
                std::size_t room)
{
    out[0] = '\0';
    const unsigned long long others = fault.lines - 1;
    if (others > 0) {
        std::snprintf(out, room, plural(others, form_one, form_more), others);
    }
}

constexpr const char* line_end_fix =
    "convert the line ends to CR LF (unix2dos, or srec_cat with -line-termination=crlf)";

void describe_record(const record_warning& warning, char* text, std::size_t room)
{
    char shown[escaped_byte_length + 1];
    escape_bytes(&warning.character, 1, shown);
    switch (warning.fault) {
    case record_fault::empty_line:
        std::snprintf(text, room,
                      "empty line where a record was expected: vez3k then takes part of the next "
                      "record's prefix as data");
        break;
    case record_fault::no_colon:
        std::snprintf(text, room,
                      "line starts with '%s', not ':': it is no record, yet vez3k copies all but its first 9 "
                      "and last 2 characters as data",
                      shown);
        break;
    case record_fault::not_hex_digit:
        std::snprintf(text, room, "'%s' in column %llu is not a hexadecimal digit (0-9, A-F)", shown,
                      warning.column);
        break;
    case record_fault::too_short:
        std::snprintf(text, room,
                      "record of %llu %s after ':' is too short: a record has at least 10, for the byte "
                      "count, the address, the type and the checksum",
                      warning.value, plural(warning.value, "digit", "digits"));
        break;
    case record_fault::odd_digit_count:
        std::snprintf(text, room, "record has an odd number of digits after ':' (%llu): every byte takes two",
                      warning.value);
        break;
    case record_fault::count_mismatch:
        std::snprintf(text, room, "byte count %02llX says %llu data %s, but the record holds %llu",
                      warning.value, warning.value, plural(warning.value, "byte", "bytes"), warning.expected);
        break;
    case record_fault::bad_checksum:
        std::snprintf(text, room, "record checksum is %02llX, expected %02llX", warning.value,
                      warning.expected);
        break;
    case record_fault::other_type:
        std::snprintf(text, room,
                      "record type %02llX (%s) is neither data (00) nor end (01): its digits are copied into "
                      "the program as data",
                      warning.value, record_type_name(warning.value));
        break;
    case record_fault::end_with_data:
        std::snprintf(text, room,
                      "end record holds %llu data %s: %s copied into the program as data; an end "
                      "record reads :00000001FF",
                      warning.value, plural(warning.value, "byte", "bytes"),
                      plural(warning.value, "its digits are", "their digits are"));
        break;
    case record_fault::address_gap: {
        const bool gap = warning.value > warning.expected;
        const unsigned long long size =
            gap ? warning.value - warning.expected : warning.expected - warning.value;
        std::snprintf(text, room,
                      "load address %04llX does not follow on from the previous data record (expected "
                      "%04llX): %s of %llu %s, yet its data is placed right after the previous record's",
                      warning.value, warning.expected, gap ? "a gap" : "an overlap", size,
                      plural(size, "byte", "bytes"));
        break;
    }
    }
}

void describe_entry(const object_text_check& check, const entry_list& list, const entry& item, char* text,
                    std::size_t room)
{
    char more[64];
    char shown[2 * escaped_byte_length + 1];
    switch (item.kind) {
    case entry_kind::record:
        describe_record(check.records[item.record], text, room);
        break;
    case entry_kind::line_feed_ends:
        if (!check.any_crlf) {
            std::snprintf(text, room,
                          "lines end in a line feed alone, not CR LF: vez3k then copies everything after the "
                          "first 9 characters, line feeds, prefixes and checksums included; %s",
                          line_end_fix);
            break;
        }
        more_lines(check.line_feed_ends, " (as does %llu more line)", " (as do %llu more lines)", more,
                   sizeof more);
        std::snprintf(text, room,
                      "line ends in a line feed alone, not CR LF%s: its checksum digits, the line feed and "
                      "the next line's prefix are copied as data; %s",
                      more, line_end_fix);
        break;
    case entry_kind::lone_carriage_returns:
        more_lines(check.lone_carriage_returns, " (as does %llu more line)", " (as do %llu more lines)", more,
                   sizeof more);
        std::snprintf(
            text, room,
            "line ends in a carriage return without a line feed%s: vez3k drops the 10 characters "
            "after it, here the next line's prefix and its first digit; convert the line ends to CR "
            "LF (mac2unix, then unix2dos)",
            more);
        break;
    case entry_kind::lower_case:
        escape_bytes(&check.lower_case.character, 1, shown);
        more_lines(check.lower_case, " (and on %llu more line)", " (and on %llu more lines)", more,
                   sizeof more);
        std::snprintf(text, room,
                      "lower-case hexadecimal digit '%s' in column %llu%s: the calculator reads only 0-9 and "
                      "A-F as digits; write the digits in upper case",
                      shown, check.lower_case.column, more);
        break;
    case entry_kind::after_end:
        more_lines(check.after_end, " (and %llu more)", " (and %llu more)", more, sizeof more);
        std::snprintf(text, room,
                      "line after the end record%s: vez3k copies it into the program as data; the end "
                      "record (:00000001FF) must be the last line",
                      more);
        break;
    case entry_kind::no_line_end: {
        const std::size_t kept =
            check.no_line_end_length < 2 ? static_cast<std::size_t>(check.no_line_end_length) : 2;
        escape_bytes(check.no_line_end_characters + 2 - kept, kept, shown);
        std::snprintf(text, room,
                      "last line has no line end: its last %s '%s' %s in the program; end it with CR LF",
                      kept == 1 ? "character" : "two characters", shown, kept == 1 ? "stays" : "stay");
        break;
    }
    case entry_kind::no_end_record:
        std::snprintf(text, room,
                      "no end record (:00000001FF) after the last line: the object text may have been cut "
                      "short");
        break;
    case entry_kind::not_text:
        std::snprintf(text, room,
                      "byte 0x%02X in column %llu is not text: the input does not look like object text; "
                      "give the object file that TASM writes (hexadecimal records), not a binary",
                      static_cast<unsigned>(check.not_text.character), check.not_text.column);
        break;
    case entry_kind::empty:
        std::snprintf(text, room, "the object file is empty: the program holds only the AsmPrgm token");
        break;
    case entry_kind::no_records:
        std::snprintf(text, room,
                      "no line starts with ':': the input does not look like object text; give the object "
                      "file that TASM writes (hexadecimal records)");
        break;
    case entry_kind::more:
        std::snprintf(text, room, "%llu more %s about lines of the object text left out", list.left_out,
                      plural(list.left_out, "warning", "warnings"));
        break;
    case entry_kind::no_data:
        std::snprintf(text, room, "the object text holds no data: the program holds only the AsmPrgm token");
        break;
    }
}

}  // namespace

void describe_object_text_warnings(const object_text_check& check, object_text_warnings& out)
{
    const entry_list list = list_entries(check);
    out.count = list.count;
    for (std::size_t i = 0; i < list.count; ++i) {
        warning_text& warning = out.warnings[i];
        warning.line = list.entries[i].line;
        describe_entry(check, list, list.entries[i], warning.text, sizeof warning.text);
    }
}
