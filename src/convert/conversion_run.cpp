#include "conversion_run.h"

#include "checked_source.h"
#include "program_writer.h"

conversion_run::conversion_run(const program_name& name, const char* input_path, const char* output_path,
                               run_options options)
    : name_(name), input_path_(input_path), output_path_(output_path), options_(options)
{
    // A body never read is written as no program at all, not as what the
    // memory held.
    body_.length = 0;
}

run_status conversion_run::read(byte_source& input)
{
    const read_outcome outcome = options_.binary ? read_binary(input, body_, binary_, &excess_)
                                                 : read_and_check_object_text(input, body_, check_, &excess_);
    read_ = true;
    switch (outcome) {
    case read_outcome::complete:
        break;
    case read_outcome::too_large:
        status_ = run_status::input_too_large;
        break;
    case read_outcome::failed:
        status_ = run_status::input_not_read;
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

bool conversion_run::write(byte_sink& out) const
{
    return write_program_file(out, body_, name_);
}

run_facts conversion_run::facts() const
{
    const bool object_text_read = read_ && !options_.binary;
    const bool binary_read = read_ && options_.binary;
    return {status_,
            cause_,
            excess_,
            &name_,
            name_argument_,
            input_path_,
            output_path_,
            object_text_read ? &check_ : nullptr,
            binary_read ? &binary_ : nullptr,
            read_ ? &body_ : nullptr};
}

void conversion_run::report(run_report& out) const
{
    describe_run(facts(), out);
}
