// One conversion as any front end drives it: the front end opens what it
// reads and writes, feeds the input to the run and the file to write to it,
// tells it where its own work failed, and prints the report's lines.
#ifndef VEZ3K_CONVERT_CONVERSION_RUN_H
#define VEZ3K_CONVERT_CONVERSION_RUN_H

#include "byte_stream.h"
#include "file_failure.h"
#include "given_program_name.h"
#include "machine_code_input.h"
#include "object_text_input.h"
#include "program.h"
#include "program_input.h"
#include "program_writer.h"
#include "run_report.h"
#include "run_status.h"
#include "run_warnings.h"

// How the user asked for the run: the same for every front end.
struct run_options {
    // A run that has anything to warn about writes no file.
    bool strict = false;
    // The input is raw machine code, not object text.
    bool binary = false;
    // The body is the machine code itself, as a compiled program holds it,
    // not its digits.
    bool compiled = false;
    // The run lists the machine code for typing in (program_listing.h)
    // instead of writing a file: it takes no name and no output, and decodes
    // the digits as a compiled program's are.
    bool listing = false;
    // What the file says of the variable besides its body.
    program_file_flags flags;
};

class conversion_run {
public:
    // The name as the front end took it. Both paths are borrowed for the
    // run's life; they only appear in messages.
    conversion_run(const given_program_name& name, const char* input_path, const char* output_path,
                   run_options options = {});
    conversion_run(const conversion_run&) = delete;
    conversion_run& operator=(const conversion_run&) = delete;

    // Reads and checks the whole input into the body: written when the body
    // is ready to be written out, otherwise input_too_large, input_not_read
    // (with the system's reason, where the failed block gave one),
    // input_holds_no_program or warnings_as_errors, which the run then ends
    // with.
    run_status read(byte_source& input);
    const program_body& body() const { return body_; }
    // Once read as written under listing (or compiled): the machine code,
    // the body after its compiled token.
    const unsigned char* machine_code() const { return body_.bytes + compiled_program_prefix_length; }
    std::size_t machine_code_length() const
    {
        return body_.length > compiled_program_prefix_length ? body_.length - compiled_program_prefix_length
                                                             : 0;
    }
    // The whole program file into out; false when a byte could not be written.
    bool write(byte_sink& out) const;

    // Where the front end's own work failed: input_not_opened,
    // output_not_opened or output_not_written, and why, where it knows.
    void end(run_status status, file_failure cause = {})
    {
        status_ = status;
        cause_ = cause;
    }
    // written for as long as nothing has failed.
    run_status status() const { return status_; }
    // A file the front end left beside the output, whichever way the run
    // ended: the run's lines name it.
    void leave_beside(const file_left_beside& left) { left_ = left; }

    // Why the input holds no program, once the run has ended with
    // input_holds_no_program.
    const no_program_reason& no_program() const { return no_program_; }

    // Every line the user is to see once the run has ended, in order.
    void report(run_report& out) const;

private:
    run_facts facts() const;
    void take_program();

    const given_program_name name_;
    const char* input_path_;
    const char* output_path_;
    run_options options_;
    program_body body_;
    std::size_t body_capacity_;  // the most the body keeps, its prefix included
    object_text_input object_text_;
    machine_code_input machine_code_;
    program_input& input_;  // one of the two, as the options chose
    bool read_ = false;
    run_status status_ = run_status::written;
    file_failure cause_;
    file_left_beside left_{};
    input_excess excess_{};  // for input_too_large
    // Why the input holds no program, for input_holds_no_program.
    no_program_reason no_program_{};
    unsigned header_left_out_ = 0;  // the header's second byte, when it was left out
};

#endif
