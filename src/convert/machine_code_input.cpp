#include "machine_code_input.h"

read_outcome machine_code_input::read(byte_source& source, program_body& body, input_excess& excess)
{
    return read_binary(source, body, facts_, &excess, code_capacity_);
}

// No byte at all: the body is the token prefix alone.
no_program_reason machine_code_input::find_no_program(const program_body& body) const
{
    if (body.length == asm_program_prefix_length) {
        return {no_program_reason::kind::object_text, {object_text_fault::empty, 0, 0, 0, 0, 0, {}, 0}, 0, 0};
    }
    return {};
}

// Machine code holds no address: what it starts with is where it was
// assembled.
bool machine_code_input::header_may_come_first() const
{
    return true;
}

// Every byte read is spelled as two digits: every one decodes.
no_program_reason machine_code_input::find_undecodable(const program_body&) const
{
    return {};
}

// Machine code has no records to check.
void machine_code_input::find_warnings(input_warnings& out, bool) const
{
    out.object_text.count = 0;
    out.object_text_as_machine_code = facts_.looks_like_object_text;
    out.loads_where_the_ce_runs = false;
}
