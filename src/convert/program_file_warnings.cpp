/*
 * Turns what the reader found in a calculator file into lines of text, for a test of the file and
 * for a decode that does not go ahead. A test's lines are numbered: one summary for each variable
 * (or a single one for a file without any), then a warning for each finding, then a note for each
 * program whose code is over the runnable limit. The caller asks file_test_line_count how many
 * there are, then has describe_file_test_line write them one at a time into its own buffer and
 * name the stream each belongs on. Nothing is kept between calls, so each line is worked out
 * afresh from the reading, which must stay unchanged while its lines are being asked for. The
 * counting functions and the describing ones must agree on this order.
 */
#include "program_file_warnings.h"

#include "code_size_check.h"
#include "escaped_text.h"
#include "program_name_check.h"
#include "shown_path.h"

#include <cstdio>
#include <cstring>

namespace {

// "1 byte", "2 bytes".
const char* bytes_word(unsigned long count)
{
    return count == 1 ? "byte" : "bytes";
}

// The advice that ends several of the warnings below; it follows a semicolon there, so it starts
// in lower case and has no full stop.
constexpr const char* write_again = "write it again with the tool that made it";

// A reading without variables still gets one summary line, which describe_file_kind fills, so the
// first warning's index is at least 1.
std::size_t summary_line_count(const program_file_reading& reading)
{
    return reading.variable_count > 0 ? reading.variable_count : 1;
}

// Only forms whose code_bytes are machine code for this calculator count: TI-BASIC and CE programs
// get no note at any size. Code of exactly runnable_code_most bytes gets none either. note_count
// and describe_note both go by this test, which keeps the number of notes and their indexes in
// step.
bool has_code_note(const file_variable& variable)
{
    return (variable.form == program_form::uncompiled || variable.form == program_form::compiled) &&
           variable.code_bytes > runnable_code_most;
}

std::size_t note_count(const program_file_reading& reading)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < reading.variable_count; ++i) {
        if (has_code_note(reading.variables[i])) {
            ++count;
        }
    }
    return count;
}

// The calculator's name for another model's signature.
const char* model_of(const char* signature)
{
    struct model {
        const char* signature;
        const char* name;
    };
    // Each signature is exactly the eight characters compared below. The seventh and eighth
    // matter: **TI92** and **TI92P* differ only there, so a shorter comparison would take one for
    // the other.
    static const model models[] = {
        {"**TI73**", "TI-73"}, {"**TI82**", "TI-82"}, {"**TI83**", "TI-83"}, {"**TI85**", "TI-85"},
        {"**TI86**", "TI-86"}, {"**TI89**", "TI-89"}, {"**TI92**", "TI-92"}, {"**TI92P*", "TI-92 Plus"},
    };
    for (const model& known : models) {
        if (std::strncmp(signature, known.signature, 8) == 0) {
            return known.name;
        }
    }
    // The callers check for null and write "another calculator" instead, so a signature missing
    // from the table still gives a whole sentence.
    return nullptr;
}

// shown must have room for 8 * escaped_byte_length + 1 characters, as both callers give it: eight
// bytes, each escaped at its longest, and the closing zero.
void show_signature(const file_finding& finding, char* shown)
{
    // The count is fixed at 8, so a zero byte within the signature does not end it early.
    escape_bytes(reinterpret_cast<const unsigned char*>(finding.text), 8, shown);
}

// What a variable of a type that is no program is.
const char* type_name(unsigned type)
{
    // The program types 05h and 06h are absent, since this is asked only about variables that are
    // no program. An unknown type gives null, and each caller has its own wording for that.
    switch (type) {
    case 0x00:
        return "a real number";
    case 0x01:
        return "a list";
    case 0x02:
        return "a matrix";
    case 0x03:
        return "an equation";
    case 0x04:
        return "a string";
    case 0x07:
        return "a picture";
    case 0x08:
        return "a graph database";
    case 0x0C:
        return "a complex number";
    case 0x0D:
        return "a complex list";
    case 0x0F:
        return "window settings";
    case 0x10:
        return "a saved window";
    case 0x11:
        return "table settings";
    case 0x15:
        return "an application variable";
    case 0x17:
        return "a group";
    default:
        return nullptr;
    }
}

// Counts the bytes before the first zero, and at most program_name_length of them. The bound is
// tested before the byte is read, so a name that fills every place is not read past its end.
std::size_t name_length(const program_name& name)
{
    std::size_t length = 0;
    while (length < program_name_length && name.bytes[length] != 0) {
        ++length;
    }
    return length;
}

// The empty string is for not_a_program alone; describe_variable has returned by then, so it does
// not reach a line of output.
const char* form_name(const file_variable& variable)
{
    switch (variable.form) {
    case program_form::uncompiled:
        return "uncompiled assembly program";
    case program_form::compiled:
        // The break for program_shell::none leaves this inner switch only, and the return after it
        // gives the plain wording without a shell.
        switch (variable.shell) {
        case program_shell::ion:
            return "compiled assembly program for Ion";
        case program_shell::mirage_os:
            return "compiled assembly program for MirageOS";
        case program_shell::doors_cs:
            return "compiled assembly program for DoorsCS";
        case program_shell::none:
            break;
        }
        return "compiled assembly program";
    case program_form::ce:
        return "TI-84 Plus CE assembly program";
    case program_form::ti_basic:
        return "TI-BASIC program";
    case program_form::not_a_program:
        break;
    }
    return "";
}

// Only 80h counts as archived. Any other flag, even one that a flag finding warns about, is shown
// as in RAM.
const char* place_of(const file_variable& variable)
{
    return variable.flag == 0x80 ? "archived" : "in RAM";
}

// Writes a summary such as "a.8xp: PROG, compiled assembly program for Ion, 1200 bytes of machine
// code, in RAM, not protected". A variable that is no program gets a shorter one, with its type
// and data size and nothing about protection.
void describe_variable(const char* shown, const file_variable& variable, char* text, std::size_t capacity)
{
    // Sized for a name in which every byte needs its longest escape, plus the closing zero.
    char name[program_name_length * escaped_byte_length + 1];
    escape_bytes(variable.name.bytes, name_length(variable.name), name);
    if (variable.form == program_form::not_a_program) {
        char kind[64];
        const char* known = type_name(variable.type);
        if (known != nullptr) {
            std::snprintf(kind, sizeof kind, "%s", known);
        } else {
            std::snprintf(kind, sizeof kind, "a variable of type %02Xh", variable.type);
        }
        // The size shown is data_length, what the file really holds, not the length the entry
        // states; for a file cut short the two differ.
        std::snprintf(text, capacity, "%s: %s, %s of %lu %s, %s", shown, name, kind,
                      static_cast<unsigned long>(variable.data_length), bytes_word(variable.data_length),
                      place_of(variable));
        return;
    }
    char size[64];
    // TI-BASIC is measured by its body, prefix included. The other forms are measured by
    // code_bytes, so an uncompiled program's digits count as the bytes they stand for: the four
    // digits 3E05 show as 2 bytes.
    if (variable.form == program_form::ti_basic) {
        std::snprintf(size, sizeof size, "%lu %s", static_cast<unsigned long>(variable.body_length),
                      bytes_word(variable.body_length));
    } else {
        std::snprintf(size, sizeof size, "%lu %s of machine code",
                      static_cast<unsigned long>(variable.code_bytes), bytes_word(variable.code_bytes));
    }
    std::snprintf(text, capacity, "%s: %s, %s, %s, %s, %s", shown, name, form_name(variable), size,
                  place_of(variable), variable.type == 0x06 ? "protected" : "not protected");
}

// What a file without a variable to describe is.
void describe_file_kind(const char* shown, const program_file_reading& reading, char* text,
                        std::size_t capacity)
{
    switch (reading.kind) {
    case calculator_file_kind::empty:
        std::snprintf(text, capacity, "%s: empty, no calculator file", shown);
        return;
    case calculator_file_kind::not_a_calculator:
        std::snprintf(text, capacity, "%s: no calculator file", shown);
        return;
    case calculator_file_kind::other_model: {
        // Relies on the reader having put the other_model finding first for such a file: its text
        // holds the signature, which the reading itself does not keep.
        const file_finding& finding = reading.findings[0];
        char signature[8 * escaped_byte_length + 1];
        show_signature(finding, signature);
        const char* model = model_of(finding.text);
        std::snprintf(text, capacity, "%s: a file of the %s (%s), not of the TI-83 Plus", shown,
                      model != nullptr ? model : "another calculator", signature);
        return;
    }
    // This function is called only when there is no variable, so a file with the right signature
    // can only be one that holds none.
    case calculator_file_kind::ti83_plus:
        break;
    }
    std::snprintf(text, capacity, "%s: a TI-83 Plus file that holds no variable", shown);
}

// Words one finding without the path or offset, which describe_warning puts in front. Each kind
// needs a case here that writes text, since the caller prints the buffer afterwards whatever
// happened. What value and other mean changes with the kind, as file_finding lists.
void describe_finding(const file_finding& finding, const program_file_reading& reading, char* text,
                      std::size_t capacity)
{
    using kind = file_finding::kind;
    switch (finding.what) {
    case kind::other_model: {
        char signature[8 * escaped_byte_length + 1];
        show_signature(finding, signature);
        const char* model = model_of(finding.text);
        std::snprintf(text, capacity,
                      "the file starts with %s, as a file of the %s does, not with **TI83F*: the TI-83 Plus "
                      "cannot take it; assemble the program again for the TI-83 Plus",
                      signature, model != nullptr ? model : "another calculator");
        return;
    }
    case kind::not_a_calculator:
        std::snprintf(
            text, capacity,
            "the file does not start with **TI83F*, as every TI-83 Plus file does: it is no calculator "
            "file; give a program file (.8xp)");
        return;
    case kind::empty:
        std::snprintf(text, capacity, "the file is empty: give a program file (.8xp)");
        return;
    // The three bytes come packed in value, the first one highest: 1A0A0Dh is taken apart by the
    // shifts into 1A, 0A and 0D.
    case kind::signature_tail:
        std::snprintf(
            text, capacity,
            "the three bytes after the signature are %02X %02X %02X, where a TI-83 Plus file has 1A 0A "
            "00: link software may refuse the file; %s",
            (finding.value >> 16) & 0xFFu, (finding.value >> 8) & 0xFFu, finding.value & 0xFFu, write_again);
        return;
    case kind::cut_short:
        // A value of 0 means that the file ended before any lengths could be read, so there is no
        // size to compare with and only the file's own size, in other, is given.
        if (finding.value == 0) {
            std::snprintf(text, capacity,
                          "the file is cut short: it ends after %lu %s, before its data section; copy it "
                          "again from where it came",
                          static_cast<unsigned long>(finding.other), bytes_word(finding.other));
        } else {
            std::snprintf(
                text, capacity,
                "the file is cut short: its lengths ask for %lu bytes, and it has %lu; copy it again "
                "from where it came",
                static_cast<unsigned long>(finding.value), static_cast<unsigned long>(finding.other));
        }
        return;
    case kind::bytes_after_checksum:
        // The verb and the pronoun follow the count too: "1 byte follows ... remove it", "3 bytes
        // follow ... remove them".
        std::snprintf(text, capacity,
                      "%lu %s the checksum, which ends a program file: link software may refuse the "
                      "file; remove %s",
                      static_cast<unsigned long>(finding.value),
                      finding.value == 1 ? "byte follows" : "bytes follow",
                      finding.value == 1 ? "it" : "them");
        return;
    case kind::data_section_length:
        std::snprintf(text, capacity,
                      "the data section's length is %lu bytes, but its variables take %lu: link software "
                      "refuses the file; %s",
                      static_cast<unsigned long>(finding.value), static_cast<unsigned long>(finding.other),
                      write_again);
        return;
    case kind::no_variable:
        std::snprintf(text, capacity,
                      "the file holds no variable, so no program: give a program file (.8xp)");
        return;
    case kind::header_length:
        std::snprintf(
            text, capacity,
            "the variable header's length is %lu, where a TI-83 Plus variable's is 13: link software "
            "refuses the file; %s",
            static_cast<unsigned long>(finding.value), write_again);
        return;
    // "Here again" leans on the offset that describe_warning puts in front, which is that of the
    // second length. Without it the sentence would not say where "here" is.
    case kind::data_lengths_differ:
        std::snprintf(text, capacity,
                      "the variable's data length is given as %lu and here again as %lu: the two must agree, "
                      "and link software refuses the file; %s",
                      static_cast<unsigned long>(finding.value), static_cast<unsigned long>(finding.other),
                      write_again);
        return;
    // The variable's data starts with the program's own two-byte length, so a data length of 102
    // leaves the program 100. A data length of 0 or 1 has no room for those two bytes; the test
    // gives 0 then, where the unsigned subtraction would wrap to a huge number.
    case kind::program_length:
        std::snprintf(
            text, capacity,
            "the program's length is %lu bytes, but the variable's data length, %lu, leaves it %lu: "
            "the calculator would take a program of the wrong size; %s",
            static_cast<unsigned long>(finding.value), static_cast<unsigned long>(finding.other),
            static_cast<unsigned long>(finding.other >= 2 ? finding.other - 2 : 0), write_again);
        return;
    // The limit comes with the finding, in other, rather than from a constant here, because it
    // depends on the program's name.
    case kind::too_large_for_ram:
        std::snprintf(text, capacity,
                      "the program is %lu bytes, more than the %lu that the TI-83 Plus keeps of a program "
                      "of this name in its RAM: the calculator cannot take it; make the program smaller",
                      static_cast<unsigned long>(finding.value), static_cast<unsigned long>(finding.other));
        return;
    case kind::checksum:
        std::snprintf(
            text, capacity,
            "the checksum is %04Xh, but the data section adds up to %04Xh: the file was changed after "
            "it was written, and link software refuses it; %s",
            finding.value, finding.other, write_again);
        return;
    // The type's number is printed in either case, so an unknown type needs only words that fit
    // between the commas.
    case kind::not_a_program: {
        const char* known = type_name(finding.value);
        char kind_text[64];
        if (known != nullptr) {
            std::snprintf(kind_text, sizeof kind_text, "%s", known);
        } else {
            std::snprintf(kind_text, sizeof kind_text, "no type the TI-83 Plus has");
        }
        std::snprintf(
            text, capacity,
            "the variable's type is %02Xh, %s, not a program (05h, or 06h for a protected one): the "
            "file holds no program",
            finding.value, kind_text);
        return;
    }
    // The only kind that looks into the reading: finding.variable must be the index of a variable
    // that the reading holds, and the wording itself comes from the program name check.
    case kind::name:
        describe_program_name_problem(reading.variables[finding.variable].name, finding.name_problem, text,
                                      capacity);
        return;
    case kind::version:
        std::snprintf(text, capacity,
                      "the variable's version is %02Xh, where a TI-83 Plus program's is 00h or 01h: an older "
                      "operating system may refuse it",
                      finding.value);
        return;
    case kind::flag:
        std::snprintf(
            text, capacity,
            "the flag byte is %02Xh, where 00h keeps the program in RAM and 80h in the archive: link "
            "software may refuse the file",
            finding.value);
        return;
    case kind::odd_digit_count:
        std::snprintf(
            text, capacity,
            "the program holds an odd number of digits, %lu: its last byte has one digit only, which "
            "the calculator cannot run; add the digit that is missing",
            static_cast<unsigned long>(finding.value));
        return;
    case kind::not_a_digit:
        std::snprintf(text, capacity,
                      "the program's digits hold %02Xh, which is no hexadecimal digit: after AsmPrgm an "
                      "uncompiled program holds only 0-9, A-F and newlines, or the calculator cannot run it",
                      finding.value);
        return;
    case kind::split_digits:
        std::snprintf(text, capacity,
                      "a newline stands between the two digits of a byte: the calculator cannot run the "
                      "program; keep each byte's digits together");
        return;
    case kind::ce_program:
        std::snprintf(
            text, capacity,
            "the program starts with EF 7B, as a TI-84 Plus CE program does: it runs on the TI-84 Plus "
            "CE only, not on the TI-83 Plus or the TI-84 Plus");
        return;
    }
}

// Puts the path and, where the finding has a place in the file, "byte N: " before the wording. N
// counts from 0, so it matches the offsets a hex editor shows.
void describe_warning(const char* shown, const file_finding& finding, const program_file_reading& reading,
                      char* text, std::size_t capacity)
{
    // The wording is built here first and then copied behind the prefix. snprintf stops at the
    // size of either buffer, so a sentence longer than 511 characters would lose its end; keep new
    // wordings below that.
    char what[512];
    describe_finding(finding, reading, what, sizeof what);
    if (finding.has_offset) {
        std::snprintf(text, capacity, "%s: warning: byte %lu: %s", shown,
                      static_cast<unsigned long>(finding.offset), what);
    } else {
        std::snprintf(text, capacity, "%s: warning: %s", shown, what);
    }
}

// index counts the notes, not the variables. If only variables 0 and 2 have one, index 1 passes
// over variable 1 and describes variable 2. An index of note_count or more finds nothing and
// leaves text as it was.
void describe_note(const char* shown, const program_file_reading& reading, std::size_t index, char* text,
                   std::size_t capacity)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < reading.variable_count; ++i) {
        const file_variable& variable = reading.variables[i];
        if (!has_code_note(variable)) {
            continue;
        }
        // The comparison uses the count before this variable is added, so the first variable with
        // a note answers to index 0.
        if (seen++ == index) {
            char what[400];
            describe_code_bytes(variable.code_bytes, what, sizeof what);
            std::snprintf(text, capacity, "%s: note: %s", shown, what);
            return;
        }
    }
}

}  // namespace

// Valid indexes for describe_file_test_line run from 0 to one less than this.
std::size_t file_test_line_count(const program_file_reading& reading)
{
    return summary_line_count(reading) + reading.finding_count + note_count(reading);
}

// Lines before this index are summaries; those from it on are warnings and then notes. It equals
// file_test_line_count when there is neither.
std::size_t first_file_warning_line(const program_file_reading& reading)
{
    return summary_line_count(reading);
}

// Finds the group that index falls in by taking off the size of each group before it. With 2
// variables, 3 findings and 1 note, 0 and 1 are summaries, 2 to 4 are warnings and 5 is the note.
// Summaries go to standard output and the rest to standard error, so redirecting one leaves the
// other readable by itself. index must be below file_test_line_count.
report_stream describe_file_test_line(const char* path, const program_file_reading& reading,
                                      std::size_t index, char* text, std::size_t capacity)
{
    char shown[shown_path_most + 1];
    show_path(path, shown);
    const std::size_t summaries = summary_line_count(reading);
    if (index < summaries) {
        if (reading.variable_count == 0) {
            describe_file_kind(shown, reading, text, capacity);
        } else {
            describe_variable(shown, reading.variables[index], text, capacity);
        }
        return report_stream::standard_output;
    }
    // From here index counts from the first warning, so it can be used directly on findings; the
    // finding count comes off in turn for a note.
    index -= summaries;
    if (index < reading.finding_count) {
        describe_warning(shown, reading.findings[index], reading, text, capacity);
    } else {
        describe_note(shown, reading, index - reading.finding_count, text, capacity);
    }
    return report_stream::standard_error;
}

// Writes the one line that says why nothing was decoded, in the form "vez3k: path: reason". The
// reason comes from the plan; the reading serves only for the number of variables.
void describe_decode_refusal(const char* path, const decode_plan& plan, const program_file_reading& reading,
                             bool strict, char* text, std::size_t capacity)
{
    char shown[shown_path_most + 1];
    show_path(path, shown);
    const char* reason = "";
    // Declared outside the switch because reason may point into it, and it is still read by the
    // last snprintf.
    char several[96];
    switch (plan.why) {
    case decode_refusal::none:
        // The plan found nothing against decoding, so only strict can be the cause here; without
        // strict the reason stays empty.
        reason = strict ? "--strict, and there was something to warn about: nothing decoded" : "";
        break;
    case decode_refusal::no_calculator_file:
        reason = "holds no TI-83 Plus program: nothing decoded";
        break;
    case decode_refusal::damaged:
        // This reason and the one for undecodable digits point to the warnings for the details, so
        // they make sense only if the reading's warnings are shown as well.
        reason = "is damaged, as the warnings say: nothing decoded";
        break;
    case decode_refusal::no_program:
        reason = "holds no program: nothing decoded";
        break;
    case decode_refusal::several_variables:
        std::snprintf(several, sizeof several,
                      "holds %lu variables, and --decode takes a file of one program: nothing decoded",
                      static_cast<unsigned long>(reading.variable_count));
        reason = several;
        break;
    case decode_refusal::ti_basic:
        reason = "holds a TI-BASIC program, which has no machine code: nothing decoded";
        break;
    case decode_refusal::undecodable:
        reason = "holds digits that cannot be decoded, as the warnings say: nothing decoded";
        break;
    }
    std::snprintf(text, capacity, "vez3k: %s: %s", shown, reason);
}
