#include "conversion_run.h"

#include "checked_source.h"
#include "compiled_form.h"
#include "program_writer.h"

namespace {

// Passes the blocks on and keeps the reason of a failed read, which only the
// last block gives.
class read_error_source final : public byte_source {
public:
    explicit read_error_source(byte_source& input) : input_(input) {}

    byte_block next_block() override
    {
        const byte_block block = input_.next_block();
        if (block.count == 0 && block.ending == read_failed) {
            error_ = block.error;
        }
        return block;
    }

    int error() const { return error_; }

private:
    byte_source& input_;
    int error_ = 0;
};

}  // namespace

conversion_run::conversion_run(const given_program_name& name, const char* input_path,
                               const char* output_path, run_options options)
    : name_(name), input_path_(input_path), output_path_(output_path), options_(options)
{
    // A body never read is written as no program at all, not as what the
    // memory held.
    body_.length = 0;
}

run_status conversion_run::read(byte_source& input)
{
    read_error_source source(input);
    std::uint32_t first_data_address = reader_position::no_address;
    const read_outcome outcome =
        options_.binary
            ? read_binary(source, body_, binary_, &excess_)
            : read_and_check_object_text(source, body_, check_, &excess_, &first_data_address,
                                         options_.compiled ? digit_case::as_given : digit_case::upper);
    read_ = true;
    switch (outcome) {
    case read_outcome::complete:
        take_program(first_data_address);
        break;
    case read_outcome::too_large:
        status_ = run_status::input_too_large;
        break;
    case read_outcome::failed:
        status_ = run_status::input_not_read;
        if (source.error() != 0) {
            cause_ = system_failure(source.error());
        }
        break;
    }
    // Every warning is known once the input is read: the file is not
    // written if there is one to show.
    if (status_ == run_status::written && options_.strict) {
        run_report report;
        describe_run(facts(), report);
        if (holds_a_warning(report)) {
            status_ = run_status::warnings_as_errors;
        }
    }
    return status_;
}

// What a read input makes of a program: nothing, when it holds none; the
// header of a compiled program left out, where it lies before the code; the
// machine code itself, under --compiled.
void conversion_run::take_program(std::uint32_t first_data_address)
{
    using kind = no_program_reason::kind;
    if (options_.binary && body_.length == asm_program_prefix_length) {
        no_program_ = {kind::object_text, {object_text_fault::empty, 0, 0, 0, 0, 0, {}, 0}, 0};
    } else if (!options_.binary && check_.no_program(no_program_.finding)) {
        no_program_.what = kind::object_text;
    } else if (!options_.binary && options_.compiled && check_.first_undecodable().line != 0) {
        no_program_ = {kind::undecodable, check_.first_undecodable(), 0};
    }
    if (no_program_.what != kind::none) {
        status_ = run_status::input_holds_no_program;
        return;
    }
    // A binary holds no address: what it starts with is where it was assembled.
    if (options_.binary || first_data_address == compiled_header_address || first_data_address == 0) {
        header_left_out_ = leave_out_compiled_header(body_);
    }
    if (!options_.compiled) {
        return;
    }
    // Every record before the end record decodes, as the check found: the
    // body holds their digits alone, unless lines after it reached it.
    if (!options_.binary && check_.first_line_after_end() != 0 && !holds_digit_pairs(body_)) {
        no_program_ = {kind::undecodable_after_end, {}, check_.first_line_after_end()};
        status_ = run_status::input_holds_no_program;
        return;
    }
    decode_to_compiled(body_);
}

bool conversion_run::write(byte_sink& out) const
{
    return write_program_file(out, body_, name_.stored);
}

run_facts conversion_run::facts() const
{
    const bool object_text_read = read_ && !options_.binary;
    const bool binary_read = read_ && options_.binary;
    return {status_,
            cause_,
            excess_,
            &name_,
            input_path_,
            output_path_,
            object_text_read ? &check_ : nullptr,
            binary_read ? &binary_ : nullptr,
            read_ ? &body_ : nullptr,
            no_program_,
            header_left_out_,
            options_.compiled};
}

void conversion_run::report(run_report& out) const
{
    describe_run(facts(), out);
}
