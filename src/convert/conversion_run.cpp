#include "conversion_run.h"

#include "compiled_form.h"
#include "object_reader.h"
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

// A compiled program keeps more than an uncompiled one; a listing is of a
// program typed in, which is uncompiled.
bool held_as_compiled(const run_options& options)
{
    return options.compiled && !options.listing;
}

program_input& chosen_input(const run_options& options, object_text_input& object_text,
                            machine_code_input& machine_code)
{
    if (options.binary) {
        return machine_code;
    }
    return object_text;
}

}  // namespace

conversion_run::conversion_run(const given_program_name& name, const char* input_path,
                               const char* output_path, run_options options)
    : name_(name),
      input_path_(input_path),
      output_path_(output_path),
      options_(options),
      body_capacity_(held_as_compiled(options) ? compiled_digits_capacity : program_body_capacity),
      object_text_(options.compiled || options.listing, body_capacity_),
      machine_code_(held_as_compiled(options) ? compiled_code_capacity : program_code_capacity),
      input_(chosen_input(options, object_text_, machine_code_))
{
    // A body never read is written as no program at all, not as what the
    // memory held.
    body_.length = 0;
}

run_status conversion_run::read(byte_source& input)
{
    read_error_source source(input);
    const read_outcome outcome = input_.read(source, body_, excess_);
    read_ = true;
    switch (outcome) {
    case read_outcome::complete:
        take_program();
        break;
    case read_outcome::too_large:
        status_ = run_status::input_too_large;
        // What the program would hold is told without a header that would
        // be left out.
        if (!excess_.too_long && input_.header_may_come_first() &&
            starts_with_compiled_header(body_.bytes, body_.length)) {
            excess_.most_digits -= compiled_header_digits;
        }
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
    if (status_ == run_status::written && options_.strict && holds_a_warning(find_run_warnings(facts()))) {
        status_ = run_status::warnings_as_errors;
    }
    return status_;
}

// What a read input makes of a program: nothing, when it holds none; the
// header of a compiled program left out, where it lies before the code; the
// machine code itself, under --compiled.
void conversion_run::take_program()
{
    using kind = no_program_reason::kind;
    no_program_ = input_.find_no_program(body_);
    if (no_program_.what != kind::none) {
        status_ = run_status::input_holds_no_program;
        return;
    }
    if (input_.header_may_come_first()) {
        header_left_out_ = leave_out_compiled_header(body_);
    }
    // The header left out, the program must fit; where it stays, it counts.
    if (body_.length > body_capacity_) {
        excess_ = {false, static_cast<std::uint64_t>(body_.length - asm_program_prefix_length)};
        status_ = run_status::input_too_large;
        return;
    }
    // A header with nothing after it is no program either.
    if (header_left_out_ != 0 && body_.length == asm_program_prefix_length) {
        no_program_ = {kind::header_alone, {}, 0, header_left_out_};
        status_ = run_status::input_holds_no_program;
        return;
    }
    // A listing shows the bytes themselves, which it takes as a compiled
    // program holds them.
    if (!options_.compiled && !options_.listing) {
        return;
    }
    no_program_ = input_.find_undecodable(body_);
    if (no_program_.what != kind::none) {
        status_ = run_status::input_holds_no_program;
        return;
    }
    decode_to_compiled(body_);
}

bool conversion_run::write(byte_sink& out) const
{
    return write_program_file(out, body_, name_.stored, options_.flags);
}

run_facts conversion_run::facts() const
{
    run_facts facts{};
    facts.status = status_;
    facts.cause = cause_;
    facts.left = &left_;
    facts.excess = excess_;
    facts.machine_code = options_.binary;
    facts.compiled_capacity = held_as_compiled(options_);
    facts.name = &name_;
    facts.input_path = input_path_;
    facts.output_path = output_path_;
    if (read_) {
        input_.find_warnings(facts.input, status_ == run_status::input_holds_no_program);
        facts.body = &body_;
    }
    facts.no_program = no_program_;
    facts.header_left_out = header_left_out_;
    facts.compiled = options_.compiled || options_.listing;
    facts.listing = options_.listing;
    return facts;
}

void conversion_run::report(run_report& out) const
{
    describe_run(facts(), out);
}
