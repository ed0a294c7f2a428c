/*
 * Carries out the commands that read program files: testing a row of them, decoding one into a
 * file of machine code, and listing one. Testing reads each file into the same static buffers and
 * keeps the worst status. Decoding and listing both fill one static decoding, and its status
 * decides whether the code in it is used at all. Since these buffers are shared, a result has to
 * be used up before the next file is read, and the commands cannot run side by side.
 */
#include "program_file_commands.h"

#include "convert/program_file_decoding.h"
#include "convert/program_file_reader.h"
#include "convert/program_file_warnings.h"
#include "convert/run_report.h"
#include "convert/shown_path.h"
#include "file_access.h"
#include "file_stream.h"
#include "listing_output.h"
#include "standard_output.h"

#include <cstdio>

namespace {

file_failure open_input(const char* path, object_file& input)
{
    return names_a_standard_stream(path) ? open_standard_input_as_object_file(input)
                                         : open_object_file(path, input);
}

// "vez3k: PATH: REASON" on standard error, after what standard output holds.
void print_failure(const char* path, const file_failure& failure)
{
    char shown[shown_path_most + 1];
    show_path(path, shown);
    flush_standard_output();
    const char* reason = describe_file_failure(failure);
    // The description can be null, and a null pointer for %s is undefined behaviour, hence the
    // fallback wording.
    std::fprintf(stderr, "vez3k: %s: %s\n", shown, reason != nullptr ? reason : "cannot be read");
}

// The lines of a test: standard output first, so that on a shared screen
// everything reads in order.
void print_test_lines(const char* path, const program_file_reading& reading)
{
    char text[report_line_capacity];
    const std::size_t count = file_test_line_count(reading);
    bool output_ended = false;
    for (std::size_t i = 0; i < count; ++i) {
        const report_stream stream = describe_file_test_line(path, reading, i, text, sizeof text);
        if (stream == report_stream::standard_output) {
            std::fprintf(stdout, "%s\n", text);
            continue;
        }
        // One flush, at the first error line, is enough as long as the lines for standard output
        // come first; one that came later would stay in the buffer behind the error lines.
        if (!output_ended) {
            flush_standard_output();
            output_ended = true;
        }
        std::fprintf(stderr, "%s\n", text);
    }
}

// file and reading belong to the caller and are overwritten for each path, so the lines are
// printed and the status is taken before returning. A file that cannot be opened or read returns
// earlier, with its failure printed and reading left unused.
run_status test_one(const char* path, program_file_bytes& file, program_file_reading& reading)
{
    object_file input;
    const file_failure not_opened = open_input(path, input);
    if (not_opened.failed()) {
        print_failure(path, not_opened);
        return run_status::input_not_opened;
    }
    file_source source(input.file, input.regular);
    file_failure not_read;
    if (!read_program_file_bytes(source, file, not_read)) {
        print_failure(path, not_read);
        return run_status::input_not_read;
    }
    read_program_file(file.bytes, file.held, file.size, reading);
    print_test_lines(path, reading);
    return program_file_test_status(reading);
}

// The decoded code into the output, under the converter's file policy.
run_status write_code(const char* output_path, object_file& input, file_source& source,
                      const unsigned char* code, std::size_t length)
{
    // Machine code is not written to standard output: a path that names a standard stream is
    // refused before anything is opened.
    if (names_a_standard_stream(output_path)) {
        print_failure(output_path, {file_problem::is_standard_output, 0});
        return run_status::output_not_opened;
    }
    program_file output;
    const file_failure refused =
        output.open(output_path, input.identity, source, written_content::machine_code);
    // The input stays open until here because output.open is given its identity and source.
    // Closing it before the check covers the refused case as well.
    close_object_file(input);
    if (refused.failed()) {
        print_failure(output_path, refused);
        return run_status::output_not_opened;
    }
    output.stream().write_bytes(code, length);
    // Whether the write succeeded is known only from finish, so write_bytes is not checked by
    // itself.
    const file_failure failure = output.finish();
    if (failure.failed()) {
        print_failure(output_path, failure);
        // An output that changed during the writing counts as refused, not as a failed write, so
        // it shares the status of one that could not be opened.
        return failure.cause == file_problem::changed_while_written ? run_status::output_not_opened
                                                                    : run_status::output_not_written;
    }
    return run_status::written;
}

}  // namespace

int test_program_files(const command_line& line)
{
    static program_file_bytes file;
    static program_file_reading reading;
    run_status worst = run_status::written;
    for (int at = next_operand(line, 1); at < line.argument_count; at = next_operand(line, at + 1)) {
        const run_status status = test_one(line.arguments[at], file, reading);
        // The worst status is the one with the highest number, and a failed file does not stop the
        // rest. Files that give 0, 7 and 2 end in 7: the finding outweighs the file that could not
        // be opened.
        if (static_cast<int>(status) > static_cast<int>(worst)) {
            worst = status;
        }
    }
    return static_cast<int>(worst);
}

namespace {

// The findings, then why nothing was decoded where it was not: all on
// standard error, after what standard output holds.
void print_decoding(const char* path, const program_file_decoding& read)
{
    char text[report_line_capacity];
    const std::size_t count = decoding_line_count(read);
    if (count > 0) {
        flush_standard_output();
    }
    for (std::size_t i = 0; i < count; ++i) {
        describe_decoding_line(path, read, i, text, sizeof text);
        std::fprintf(stderr, "%s\n", text);
    }
}

// Filled by both decoding and listing. The code they go on to write or print is read straight from
// it, so it must not be filled again before that is done.
program_file_decoding shared_decoding;

}  // namespace

int decode_program_file(const command_line& line)
{
    // Both operands are taken without a check, so the caller has to make sure that two were given.
    const char* input_path = line.operands[0];
    const char* output_path = line.operands[1];

    object_file input;
    const file_failure not_opened = open_input(input_path, input);
    if (not_opened.failed()) {
        print_failure(input_path, not_opened);
        return static_cast<int>(run_status::input_not_opened);
    }
    file_source source(input.file, input.regular);
    program_file_decoding& read = shared_decoding;
    file_failure not_read;
    decode_program_file_bytes(source, line.options.strict, read, not_read);
    const run_status status = read.status;
    // A failed read is reported from not_read alone, and the findings are not printed.
    if (status == run_status::input_not_read) {
        print_failure(input_path, not_read);
        return static_cast<int>(status);
    }
    print_decoding(input_path, read);
    // With any other status the output is never opened, so a file already at that path stays as it
    // was. The findings have been printed by then.
    if (status != run_status::written) {
        return static_cast<int>(status);
    }
    return static_cast<int>(write_code(output_path, input, source, read.code, read.code_length));
}

// The caller opens the source; path serves only to name the input in messages.
int list_program_file(const char* path, byte_source& source, bool strict)
{
    program_file_decoding& read = shared_decoding;
    file_failure not_read;
    decode_program_file_bytes(source, strict, read, not_read);
    const run_status status = read.status;
    if (status == run_status::input_not_read) {
        print_failure(path, not_read);
        return static_cast<int>(status);
    }
    // The listing first, then what was found in the file, as a listing from
    // object text reports its warnings after it.
    if (status == run_status::written) {
        print_listing(read.code, read.code_length);
    }
    // Flushed here in any case, since print_decoding flushes only when it has lines to print.
    flush_standard_output();
    print_decoding(path, read);
    return static_cast<int>(status);
}
