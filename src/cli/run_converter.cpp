#include "run_converter.h"

#include "convert/file_stream.h"
#include "convert/object_reader.h"
#include "convert/program_writer.h"
#include "exit_status.h"
#include "file_access.h"
#include "messages.h"
#include "name_entry.h"

#include <cstddef>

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

int finish(exit_status status)
{
    print_failure(status);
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

    program_name name{};
    if (argument_count >= 4) {
        take_name_argument(arguments[3], name);
    } else {
        name = take_entered_name();
    }

    const char* input_path = arguments[1];
    const char* output_path = arguments[2];
    object_file input;
    if (!open_object_file(input_path, input)) {
        return finish(exit_status::input_not_opened);
    }

    // The output is opened only once the whole input has been read, so that
    // an input that cannot be used never costs the user an existing output.
    // The input stays open until then: the output must not be the input.
    program_body body;
    file_source source(input.stream);
    const read_outcome outcome = read_object_text(source, body);
    if (outcome == read_outcome::too_large) {
        return finish(exit_status::input_too_large);
    }
    if (outcome == read_outcome::failed) {
        return finish(exit_status::input_not_read);
    }

    program_file output;
    const bool opened = open_program_file(output_path, input, source.digest(), output);
    close_object_file(input);
    if (!opened) {
        return finish(exit_status::output_not_opened);
    }
    return finish(write_out(output, body, name));
}
