#include "object_text_input.h"

#include "compiled_form.h"
#include "object_reader.h"

read_outcome object_text_input::read(byte_source& source, program_body& body, input_excess& excess)
{
    const digit_case digits = compiled_ ? digit_case::as_given : digit_case::upper;
    std::uint32_t first_data_address = record_parser::no_address;
    const read_outcome outcome =
        read_object_text(source, body, &check_, &excess, &first_data_address, digits, capacity_);
    first_data_address_ = first_data_address;
    return outcome;
}

no_program_reason object_text_input::find_no_program(const program_body&) const
{
    using kind = no_program_reason::kind;
    no_program_reason why{};
    if (check_.no_program(why.finding)) {
        why.what = kind::object_text;
    } else if (compiled_ && check_.first_undecodable().line != 0) {
        why = {kind::undecodable, check_.first_undecodable(), 0, 0};
    }
    return why;
}

// Code assembled at 9D93h, or at 0000h as assemblers place code of no
// .org, starts where a header would stand before code that lands at 9D95h;
// on another 64 KiB page it is code placed elsewhere.
bool object_text_input::header_may_come_first() const
{
    return (first_data_address_ == compiled_header_address || first_data_address_ == 0) &&
           check_.first_data_on_first_page();
}

// Every record before the end record decodes, as the check found: the body
// holds their digits alone, unless lines after it reached it.
no_program_reason object_text_input::find_undecodable(const program_body& body) const
{
    if (check_.first_line_after_end() != 0 && !holds_digit_pairs(body)) {
        return {no_program_reason::kind::undecodable_after_end, {}, check_.first_line_after_end(), 0};
    }
    return {};
}

void object_text_input::find_warnings(input_warnings& out, bool leave_out_no_program) const
{
    check_.report(out.object_text, leave_out_no_program);
    out.object_text_as_machine_code = false;
    out.loads_where_the_ce_runs = check_.first_data_where_the_ce_loads();
}
