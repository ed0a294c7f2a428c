/*
 * Decides whether the code of a program file that has been read can be decoded, and decodes it.
 * The plan comes first: it weighs the reader's findings and the variables it listed, and gives
 * either a reason to refuse or the index of the variable to decode. Only with a plan that refuses
 * nothing may the decoding run, since it checks no digits itself. A refusal also maps to the
 * status that the run ends with.
 */
#include "program_decoder.h"

#include "calculator.h"
#include "hex_digits.h"

decode_plan plan_decoding(const program_file_reading& reading)
{
    if (reading.kind != calculator_file_kind::ti83_plus) {
        return {decode_refusal::no_calculator_file, 0};
    }
    bool undecodable = false;
    for (std::size_t i = 0; i < reading.finding_count; ++i) {
        const file_finding& finding = reading.findings[i];
        // Damage anywhere in the file is refused at once, ahead of the questions about variables,
        // because a wrong length or checksum puts the list of variables in doubt too.
        if (leaves_code_in_doubt(finding)) {
            return {decode_refusal::damaged, 0};
        }
        // Only remembered here: bad digits matter once the variable proves to be an uncompiled
        // program, and a later finding may still be damage, which takes precedence.
        undecodable = undecodable || finding.what == file_finding::kind::odd_digit_count ||
                      finding.what == file_finding::kind::not_a_digit ||
                      finding.what == file_finding::kind::split_digits;
    }
    if (reading.variable_count == 0) {
        return {decode_refusal::no_program, 0};
    }
    if (reading.variable_count > 1) {
        return {decode_refusal::several_variables, 0};
    }
    switch (reading.variables[0].form) {
    case program_form::not_a_program:
        return {decode_refusal::no_program, 0};
    case program_form::ti_basic:
        return {decode_refusal::ti_basic, 0};
    case program_form::uncompiled:
        return {undecodable ? decode_refusal::undecodable : decode_refusal::none, 0};
    case program_form::compiled:
    // Code that is already bytes has no digits to go wrong, so undecodable is not asked.
    case program_form::ce:
        break;
    }
    return {decode_refusal::none, 0};
}

run_status decode_status(const decode_plan& plan)
{
    switch (plan.why) {
    case decode_refusal::none:
        return run_status::written;
    case decode_refusal::damaged:
        return run_status::warnings_as_errors;
    case decode_refusal::no_calculator_file:
    case decode_refusal::no_program:
    case decode_refusal::several_variables:
    case decode_refusal::ti_basic:
    case decode_refusal::undecodable:
        break;
    }
    return run_status::input_holds_no_program;
}

std::size_t decode_machine_code(const unsigned char* file_bytes, const file_variable& variable,
                                unsigned char* code)
{
    const unsigned char* from = file_bytes + variable.code_offset;
    // The end comes from body_length, which the reader has limited to the bytes held, so a length
    // stated too large does not lead past them.
    const unsigned char* const end = file_bytes + variable.body_offset + variable.body_length;
    std::size_t length = 0;
    if (variable.form != program_form::uncompiled) {
        for (; from < end; ++from) {
            code[length++] = *from;
        }
        return length;
    }
    // Sound digits only reach here: pairs, with newlines between them.
    const unsigned char newline = asm_program_prefix[2];
    // Two bytes must be left for a pair. The digits 3E, a newline and 05 give the two bytes 0x3E
    // and 0x05.
    while (from + 1 < end) {
        if (*from == newline) {
            ++from;
            continue;
        }
        code[length++] = static_cast<unsigned char>(byte_spelled(from));
        from += 2;
    }
    return length;
}
