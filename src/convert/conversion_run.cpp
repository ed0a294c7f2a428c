#include "conversion_run.h"

#include "checked_source.h"
#include "program_writer.h"

conversion_run::conversion_run(const program_name& name, const char* input_path, const char* output_path)
    : name_(name), input_path_(input_path), output_path_(output_path)
{
    // A body never read is written as no program at all, not as what the
    // memory held.
    body_.length = 0;
}

run_status conversion_run::read(byte_source& input)
{
    const read_outcome outcome = read_and_check_object_text(input, body_, check_);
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
    return status_;
}

bool conversion_run::write(byte_sink& out) const
{
    return write_program_file(out, body_, name_);
}

void conversion_run::report(run_report& out) const
{
    describe_run({status_, &name_, input_path_, output_path_, read_ ? &check_ : nullptr}, out);
}
