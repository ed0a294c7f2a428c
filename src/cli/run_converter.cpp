#include "run_converter.h"

#include "console.h"
#include "convert/checked_source.h"
#include "convert/program_writer.h"
#include "exit_status.h"
#include "file_access.h"
#include "file_stream.h"
#include "messages.h"
#include "name_entry.h"
#include "run_warnings.h"

#include <cstddef>
#include <cstdio>

namespace {

void take_name_argument(const char* argument, program_name& name)
{
    for (std::size_t i = 0; i < program_name_length && argument[i] != '\0'; ++i) {
        name.bytes[i] = static_cast<unsigned char>(argument[i]);
    }
}

program_name take_entered_name()
{
    print_prompt();
    return enter_program_name();
}

// What the run tells the user once its outcome is known.
struct run_report {
    run_warnings warnings;
    bool name_entered;  // the name came from the console entry
};

// Standard output first, so that on a shared screen everything reads in
// order; then the entry's line is ended, unless a message did that; then the
// warnings. Flushing standard output early costs nothing: what it writes
// would be written at the end of the run all the same.
void report_to_user(const run_report& report, exit_status status)
{
    run_warnings warnings = report.warnings;
    if (status != exit_status::written) {
        // The name and the output's ending concern a file that was not
        // written; they come again with the run that writes it. What was
        // read of the object text may explain the error itself.
        warnings.name = nullptr;
        warnings.output_path = nullptr;
    }
    std::fflush(stdout);
    if (report.name_entered) {
        console_end_entry_line(status != exit_status::written);
    }
    print_warnings(warnings);
}

int finish(exit_status status, const run_report& report)
{
    print_failure(status);
    report_to_user(report, status);
    return static_cast<int>(status);
}

exit_status write_out(program_file& output, const program_body& body, const program_name& name)
{
    file_sink sink(output.stream);
    const bool written = write_program_file(sink, body, name) && sink.flush();
    if (written && finish_program_file(output)) {
        return exit_status::written;
    }
    discard_program_file(output);
    return exit_status::output_not_written;
}

}  // namespace

int run_converter(int argument_count, char** arguments)
{
    if (argument_count < 3) {
        print_usage();
        return static_cast<int>(exit_status::usage_shown);
    }
    print_banner();

    const char* input_path = arguments[1];
    const char* output_path = arguments[2];
    program_name name{};
    run_report report{{input_path, output_path, &name, nullptr}, argument_count < 4};
    if (argument_count >= 4) {
        take_name_argument(arguments[3], name);
    } else {
        name = take_entered_name();
    }

    object_file input;
    if (!open_object_file(input_path, input)) {
        return finish(exit_status::input_not_opened, report);
    }

    // The output is opened only once the whole input has been read, so that
    // an input that cannot be used never costs the user an existing output.
    // The input stays open until then: the output must not be the input.
    program_body body;
    file_source source(input.stream);
    object_text_check check;
    const read_outcome outcome = read_and_check_object_text(source, body, check);
    report.warnings.object_text = &check;
    if (outcome == read_outcome::too_large) {
        return finish(exit_status::input_too_large, report);
    }
    if (outcome == read_outcome::failed) {
        return finish(exit_status::input_not_read, report);
    }

    program_file output;
    const bool opened = open_program_file(output_path, input, source.digest(), output);
    close_object_file(input);
    if (!opened) {
        return finish(exit_status::output_not_opened, report);
    }
    return finish(write_out(output, body, name), report);
}
