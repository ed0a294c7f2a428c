/*
 * Turns the findings of an object text check into English sentences. The check reports into a
 * fixed-size list, which is then worded entry by entry, each sentence going into its own fixed
 * buffer beside the number of the line it concerns. One switch over the kind of fault holds the
 * wording. What a finding's value and expected fields mean changes from fault to fault, so a case
 * here has to agree with the code that filled them in. snprintf builds the sentences and cuts off
 * one that outgrows its buffer.
 */
#include "object_text_warnings.h"

#include "escaped_text.h"

#include <cstdio>

namespace {

const char* plural(unsigned long long count, const char* one, const char* more)
{
    // Exactly 1 takes the singular and 0 takes the plural: "0 bytes", "1 byte", "2 bytes".
    return count == 1 ? one : more;
}

// " (and 3 more)", or nothing for a fault of one line.
void more_lines(const object_text_finding& found, char* out, std::size_t capacity)
{
    // The empty string is stored first, so the caller can pass out to a %s even when there is
    // nothing to add; capacity must be at least 1.
    out[0] = '\0';
    if (found.more_lines > 0) {
        std::snprintf(out, capacity, " (and %llu more)", found.more_lines);
    }
}

}  // namespace

void describe_object_text_finding(const object_text_finding& found, char* text, std::size_t capacity)
{
    // Ample for the phrase: 12 characters around a count of at most 20 digits where unsigned long
    // long has 64 bits.
    char more[64];
    // Room for two bytes in their escaped form and the terminator, so a finding may carry no more
    // than two characters. The escaping runs for every fault, also for those whose wording leaves
    // shown out, so character_count has to be valid in all of them.
    char shown[2 * escaped_byte_length + 1];
    escape_bytes(found.characters, found.character_count, shown);
    // There is no default: a fault without a case leaves text unwritten, so a new kind of fault
    // needs its wording here.
    switch (found.fault) {
    case object_text_fault::no_colon:
        std::snprintf(text, capacity,
                      "line starts with '%s', not ':': it is no record, yet vez3k reads it as one, and "
                      "what it copies of it is out of place",
                      shown);
        break;
    case object_text_fault::not_hex_digit:
        std::snprintf(text, capacity, "'%s' in column %llu is not a hexadecimal digit (0-9, A-F or a-f)",
                      shown, found.column);
        break;
    case object_text_fault::too_short:
        std::snprintf(text, capacity,
                      "record of %llu %s after ':' is too short: a record has at least %llu, for the byte "
                      "count, the address, the type and the checksum",
                      found.value, plural(found.value, "digit", "digits"), found.expected);
        break;
    case object_text_fault::odd_digit_count:
        std::snprintf(text, capacity,
                      "record has an odd number of digits after ':' (%llu): every byte takes two",
                      found.value);
        break;
    case object_text_fault::count_mismatch:
        // value is what the record's byte count claims and expected is what the record holds. The
        // count appears twice, first in hexadecimal as it stands in the line: 16 claimed and 14
        // held reads "byte count 10 says 16 data bytes, but the record holds 14".
        std::snprintf(text, capacity, "byte count %02llX says %llu data %s, but the record holds %llu",
                      found.value, found.value, plural(found.value, "byte", "bytes"), found.expected);
        break;
    case object_text_fault::bad_checksum:
        std::snprintf(text, capacity, "record checksum is %02llX, expected %02llX", found.value,
                      found.expected);
        break;
    case object_text_fault::other_type:
        std::snprintf(
            text, capacity,
            "record type %02llX (no type of record) is neither data (00) nor end (01): its digits are "
            "copied into the program as data",
            found.value);
        break;
    case object_text_fault::end_with_data:
        std::snprintf(text, capacity,
                      "end record holds %llu data %s: %s copied into the program as data; an end "
                      "record reads :00000001FF",
                      found.value, plural(found.value, "byte", "bytes"),
                      plural(found.value, "its digits are", "their digits are"));
        break;
    case object_text_fault::address_gap: {
        // Equal addresses would be worded as an overlap of 0 bytes, so this fault is meant for
        // addresses that differ.
        const bool gap = found.value > found.expected;
        // The smaller address is taken from the larger because the type is unsigned and would wrap
        // below zero. Loading at 9DA0 where 9D95 was expected is a gap of 11 bytes; the other way
        // round it is an overlap of 11.
        const unsigned long long size = gap ? found.value - found.expected : found.expected - found.value;
        std::snprintf(text, capacity,
                      "load address %04llX does not follow on from the previous data record (expected "
                      "%04llX): %s of %llu %s, yet its data is placed right after the previous record's",
                      found.value, found.expected, gap ? "a gap" : "an overlap", size,
                      plural(size, "byte", "bytes"));
        break;
    }
    case object_text_fault::not_an_address_record:
        std::snprintf(text, capacity,
                      "record of type %02llX is no address record, which holds %llu bytes at the address "
                      "field 0000: its digits are copied into the program as data",
                      found.value, found.expected);
        break;
    case object_text_fault::placed_elsewhere:
        std::snprintf(text, capacity,
                      "the first data record loads at %04llXh: the calculator runs the program from 9D95h, "
                      "so its absolute addresses point elsewhere; assemble it with .org 9D95h",
                      found.value);
        break;
    case object_text_fault::after_end:
        // This fault stands for a run of lines, so the number of further ones goes into the
        // sentence.
        more_lines(found, more, sizeof more);
        std::snprintf(text, capacity,
                      "line after the end record%s: vez3k still reads it, and it changes the program; the "
                      "end record (:00000001FF) must be the last line",
                      more);
        break;
    case object_text_fault::no_end_record:
        std::snprintf(text, capacity,
                      "no end record (:00000001FF) after the last line: the object text may have been cut "
                      "short");
        break;
    case object_text_fault::not_text:
        // The byte is printed as a number from characters[0], not through shown, so the finding
        // must carry at least that one character. The cast gives %X the unsigned int it expects.
        std::snprintf(text, capacity,
                      "byte 0x%02X in column %llu is not text: the input does not look like object text; "
                      "give the object file that TASM writes (hexadecimal records), or --binary for "
                      "machine code",
                      static_cast<unsigned>(found.characters[0]), found.column);
        break;
    case object_text_fault::empty:
        std::snprintf(text, capacity, "is empty: it holds no program");
        break;
    case object_text_fault::no_records:
        std::snprintf(text, capacity,
                      "no line starts with ':': it is no object text (an assembler's source or listing?); "
                      "give the object file that the assembler writes (hexadecimal records)");
        break;
    case object_text_fault::more_left_out:
        std::snprintf(text, capacity, "%llu more %s about lines of the object text left out", found.value,
                      plural(found.value, "warning", "warnings"));
        break;
    case object_text_fault::no_data:
        std::snprintf(text, capacity, "the object text holds no data: no record of it reaches the program");
        break;
    }
}

void describe_object_text_warnings(const object_text_check& check, object_text_warnings& out,
                                   bool leave_out_no_program)
{
    // The findings are needed only until they are worded, so they live on the stack; the overload
    // below does the wording for both callers.
    object_text_findings findings;
    check.report(findings, leave_out_no_program);
    describe_object_text_warnings(findings, out);
}

void describe_object_text_warnings(const object_text_findings& findings, object_text_warnings& out)
{
    out.count = findings.count;
    // Both arrays have room for object_text_finding_most entries, so a count that fits the
    // findings also fits the warnings. Entries of out past count keep whatever they held before.
    for (std::size_t i = 0; i < findings.count; ++i) {
        warning_text& warning = out.warnings[i];
        // The line number is kept apart from the text, since the sentence does not mention it; 0
        // stands for the text as a whole.
        warning.line = findings.found[i].line;
        describe_object_text_finding(findings.found[i], warning.text, sizeof warning.text);
    }
}
