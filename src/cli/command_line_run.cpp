#include "command_line_run.h"

#include "command_line.h"
#include "console.h"
#include "convert/conversion_run.h"
#include "convert/given_program_name.h"
#include "convert/program_file_reader.h"
#include "file_access.h"
#include "file_stream.h"
#include "listing_output.h"
#include "messages.h"
#include "name_entry.h"
#include "peeked_source.h"
#include "program_file_commands.h"
#include "standard_output.h"

#include <cstddef>
#include <cstdio>

namespace {

void write_out(conversion_run& run, program_file& output)
{
    // A program file too large for its buffer is one the system would not
    // take either: finish() fails it with EFBIG, and discards what it has.
    // An output that another program changed meanwhile is left to it, as
    // one refused.
    run.write(output.stream());
    const file_failure failure = output.finish();
    if (failure.failed()) {
        const bool left_alone = failure.cause == file_problem::changed_while_written;
        run.end(left_alone ? run_status::output_not_opened : run_status::output_not_written, failure);
    }
    // A file that could be neither removed nor put back is named, however
    // the run ended.
    run.leave_beside(output.left_beside());
}

file_failure open_input(const char* input_path, object_file& input)
{
    return names_a_standard_stream(input_path) ? open_standard_input_as_object_file(input)
                                               : open_object_file(input_path, input);
}

// Opens the files, feeds the run and writes its program file; where anything
// fails, ends the run with it.
void convert(conversion_run& run, const char* input_path, const char* output_path)
{
    object_file input;
    const file_failure not_opened = open_input(input_path, input);
    if (not_opened.failed()) {
        run.end(run_status::input_not_opened, not_opened);
        return;
    }

    // The output is opened only once the whole input has been read, so that
    // an input that cannot be used never costs the user an existing output.
    // The input stays open until then: the output must not be the input.
    file_source source(input.file, input.regular);
    if (run.read(source) != run_status::written) {
        return;
    }
    // The program file never goes where the tool's own messages go.
    if (names_a_standard_stream(output_path)) {
        run.end(run_status::output_not_opened, {file_problem::is_standard_output, 0});
        return;
    }
    program_file output;
    const file_failure refused = output.open(output_path, input.identity, source);
    close_object_file(input);
    if (refused.failed()) {
        run.end(run_status::output_not_opened, refused);
        // A new file made and then not removable is named all the same.
        run.leave_beside(output.left_beside());
        return;
    }
    write_out(run, output);
}

// Standard output first, so that on a shared screen everything reads in
// order; then the entry's line is ended, unless a message did that; then
// standard error. Flushing standard output early costs nothing: what it
// writes would be written at the end of the run all the same.
void end_standard_output(bool name_entered, bool printed)
{
    flush_standard_output();
    if (name_entered) {
        console_end_entry_line(printed);
    }
}

void print_report(const conversion_run& run, bool name_entered)
{
    run_report report;
    run.report(report);
    bool printed = false;
    bool output_ended = false;
    for (std::size_t i = 0; i < report.count; ++i) {
        const report_line& line = report.lines[i];
        if (line.stream == report_stream::standard_output) {
            std::fprintf(stdout, "%s\n", line.text);
            printed = true;
            continue;
        }
        if (!output_ended) {
            end_standard_output(name_entered, printed);
            output_ended = true;
        }
        std::fprintf(stderr, "%s\n", line.text);
    }
    if (!output_ended) {
        end_standard_output(name_entered, printed);
    }
}

// Reads the input as a conversion does, with its warnings, and prints its
// machine code as one types it in; no name is asked for and no file written.
// A program file, told by its signature, is read as --decode reads it.
int list_program(const command_line& line)
{
    const char* input_path = line.operands[0];
    conversion_run run(name_from_argument(""), input_path, "", line.options);
    object_file input;
    const file_failure not_opened = open_input(input_path, input);
    if (not_opened.failed()) {
        run.end(run_status::input_not_opened, not_opened);
        print_report(run, false);
        return static_cast<int>(run.status());
    }
    file_source source(input.file, input.regular);
    peeked_source peeked(source);
    if (opens_as_a_calculator_file(peeked.head(), peeked.head_count())) {
        const int status = list_program_file(input_path, peeked, line.options.strict);
        close_object_file(input);
        return status;
    }
    if (run.read(peeked) == run_status::written) {
        print_listing(run.machine_code(), run.machine_code_length());
    }
    close_object_file(input);
    print_report(run, false);
    return static_cast<int>(run.status());
}

// The help and the version are what was asked for: the run succeeded.
constexpr int answered = 0;

int convert_files(const command_line& line)
{
    if (!line.quiet) {
        print_banner();
    }

    const char* input_path = line.operands[0];
    const char* output_path = line.operands[1];
    const bool name_entered = line.operand_count < operands_used;
    conversion_run run(name_entered ? enter_program_name() : name_from_argument(line.operands[2]), input_path,
                       output_path, line.options);

    convert(run, input_path, output_path);
    print_report(run, name_entered);
    return static_cast<int>(run.status());
}

}  // namespace

int run_converter(int argument_count, char** arguments)
{
    const command_line line = read_command_line(argument_count, arguments);
    switch (line.action) {
    case command_action::show_help:
        print_help();
        return answered;
    case command_action::show_version:
        print_version();
        return answered;
    case command_action::refuse_option:
        print_unknown_option(line.refused);
        return static_cast<int>(run_status::usage_shown);
    case command_action::refuse_operand:
        print_extra_operand(line.refused);
        return static_cast<int>(run_status::usage_shown);
    case command_action::show_usage:
        print_too_few_operands();
        return static_cast<int>(run_status::usage_shown);
    case command_action::refuse_entry:
        print_entry_refused();
        return static_cast<int>(run_status::usage_shown);
    case command_action::refuse_comment:
        print_comment_refused(line.comment_problem);
        return static_cast<int>(run_status::usage_shown);
    case command_action::list:
        return list_program(line);
    case command_action::refuse_to_test:
        print_file_options_refused();
        return static_cast<int>(run_status::usage_shown);
    case command_action::test_files:
        return test_program_files(line);
    case command_action::decode_file:
        return decode_program_file(line);
    case command_action::refuse_listing_beside:
        print_listing_beside_refused();
        return static_cast<int>(run_status::usage_shown);
    case command_action::convert:
        break;
    }
    return convert_files(line);
}
